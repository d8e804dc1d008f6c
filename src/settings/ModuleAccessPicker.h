#pragma once
// The "Access module" of a user as the modules the ribbon shows: one check box per module,
// under the caption of its ribbon tab (a tab's box checks or clears all of its modules). It reads
// and writes the stored code of USERS.ACCESSMODULE (",30,31," for Vehicle and Fuel), so that files
// keep their meaning:
// - a module is checked when the code grants it; an empty code grants the defaults (Settings,
//   Message, About and Calculator), and so shows them checked;
// - after a change the code holds the checked modules' numbers, each between commas, in
//   ascending order, and keeps any number of the code that names no module of the list; nothing checked
//   is ",", a code that grants nothing;
// - until the user changes a box the code stays exactly as it was read.
#include "shell/Rights.h"

#include <QTreeWidget>

class ModuleAccessPicker : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeEdited USER true)
public:
    explicit ModuleAccessPicker(QWidget* parent = nullptr);

    // The modules offered, in the order shown, grouped by their tab's caption.
    void setChoices(const QList<Rights::ModuleChoice>& choices);

    QString code() const;
    void setCode(const QString& code);

    // The check box of a module by its number; nullptr when it is not offered.
    QTreeWidgetItem* moduleItem(int number) const;
    // The numbers checked, in the order shown.
    QList<int> checkedNumbers() const;

signals:
    // The user changed a box.
    void codeEdited();

private:
    void showCode();

    QString m_code;
    bool m_edited = false;
    bool m_showing = false;
};
