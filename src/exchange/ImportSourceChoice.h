#pragma once
// How the DB Import page reads a loaded file: the program it comes from (radio buttons "sa1",
// "sa2") and the kind of its records ("sd1" to "sd3"), which pick its descriptor, and the
// date format, date separator and decimal separator of its values ("srcdateformat",
// "srcseparatorformat", "srcdecimalformat"). The controls are made with the page as their
// parent; the page places them. A change of source or kind is announced: a file must be
// loaded again.
#include "exchange/ImportFormats.h"
#include "exchange/ImportRows.h"

#include <QObject>

#include <initializer_list>
#include <optional>

class QComboBox;
class QRadioButton;
class QWidget;

class ImportSourceChoice : public QObject {
    Q_OBJECT
public:
    explicit ImportSourceChoice(QWidget* page);

    // The source's and the kind's buttons, each a row of its own group.
    QWidget* sourceRow() const { return m_sourceRow; }
    QWidget* kindRow() const { return m_kindRow; }
    QComboBox* dateFormat() const { return m_dateFormat; }
    QComboBox* dateSeparator() const { return m_dateSeparator; }
    QComboBox* decimal() const { return m_decimal; }

    // The descriptor of the chosen source and kind.
    const ImportFormat& format() const;
    // The settings chosen; none when a date format is chosen without a decimal separator.
    std::optional<ImportSettings> settings() const;
    // The three formats may be changed (a test that took a date format fixes them until the
    // next file).
    void setFormatsEnabled(bool enabled);

signals:
    // Another source or kind was chosen.
    void changed();

private:
    static QRadioButton* radio(const QString& objectName, const QString& captionId, QWidget* parent);
    static QComboBox* combo(const QString& objectName, const QStringList& items);
    // A row of radio buttons, one group of its own.
    static QWidget* radioRow(std::initializer_list<QRadioButton*> buttons);

    QRadioButton* m_sources[2] = {};
    QRadioButton* m_kinds[3] = {};
    QWidget* m_sourceRow = nullptr;
    QWidget* m_kindRow = nullptr;
    QComboBox* m_dateFormat = nullptr;
    QComboBox* m_dateSeparator = nullptr;
    QComboBox* m_decimal = nullptr;
};
