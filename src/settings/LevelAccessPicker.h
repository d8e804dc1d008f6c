#pragma once
// The "Access level" of a user as three check boxes: create new records, save changes, delete.
// It reads and writes the stored code of USERS.ACCESSLEVEL (",N,S,D,"), so that files keep
// their meaning:
// - a box is checked when the code allows its operation; an empty code allows all three, and
//   so shows all three checked;
// - after a change the code holds the checked operations' tokens in the order N, S, D and keeps
//   any other token of the code; nothing checked is ",", a code that allows nothing;
// - until the user changes a box the code stays exactly as it was read.
#include "shell/Rights.h"

#include <QWidget>

class QCheckBox;

class LevelAccessPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeEdited USER true)
public:
    explicit LevelAccessPicker(QWidget* parent = nullptr);

    QString code() const;
    void setCode(const QString& code);

    // The box of an operation ("dbUserLevelN", "dbUserLevelS", "dbUserLevelD").
    QCheckBox* box(Rights::Operation op) const;

signals:
    // The user changed a box.
    void codeEdited();

private:
    QString m_code;
    bool m_edited = false;
    bool m_showing = false;
};
