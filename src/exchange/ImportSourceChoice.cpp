/*
 * Builds the widgets that choose an import file's source (two radio buttons), its kind (three
 * radio buttons) and its date and decimal formats (three combo boxes), and turns the current
 * choice into an ImportFormat and ImportSettings. The radio buttons are reparented into row
 * widgets that the page lays out, and any of them turning on emits changed. settings reads the
 * clock and the display formats at each call, so the caller must take it again after the user
 * changes a box.
 */
#include "exchange/ImportSourceChoice.h"

#include "data/DisplayFormats.h"
#include "exchange/ImportValues.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

ImportSourceChoice::ImportSourceChoice(QWidget* page) : QObject(page)
{
    m_sources[0] = radio(QStringLiteral("sa1"), QStringLiteral("imp_sa1"), page);
    m_sources[1] = radio(QStringLiteral("sa2"), QStringLiteral("imp_sa2"), page);
    // With these defaults, format() gives Quillmark's fuel format until the user picks otherwise.
    m_sources[0]->setChecked(true);
    m_sourceRow = radioRow({m_sources[0], m_sources[1]});
    m_kinds[0] = radio(QStringLiteral("sd1"), QStringLiteral("imp_sd1"), page);
    m_kinds[1] = radio(QStringLiteral("sd2"), QStringLiteral("imp_sd2"), page);
    m_kinds[2] = radio(QStringLiteral("sd3"), QStringLiteral("imp_sd3"), page);
    m_kinds[0]->setChecked(true);
    m_kindRow = radioRow({m_kinds[0], m_kinds[1], m_kinds[2]});
    for (QRadioButton* r : {m_sources[0], m_sources[1], m_kinds[0], m_kinds[1], m_kinds[2]})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button going off as well as the one going on; filtering on on
            // makes one switch emit changed once.
            if (on)
                emit changed();
        });

    m_dateFormat = combo(QStringLiteral("srcdateformat"), ImportValues::datePatterns());
    m_dateSeparator = combo(QStringLiteral("srcseparatorformat"), {".", "-", "/"});
    m_decimal = combo(QStringLiteral("srcdecimalformat"), {",", "."});
    // The date format starts unselected, which means dates in the program's own format. The
    // separator and decimal start at "." in both boxes.
    m_dateFormat->setCurrentIndex(-1);
    m_dateSeparator->setCurrentIndex(0);
    m_decimal->setCurrentIndex(1);
}

const ImportFormat& ImportSourceChoice::format() const
{
    // Any source other than the second gives Quillmark; a kind other than the second or third
    // gives Fuel.
    const ImportSource source = m_sources[1]->isChecked() ? ImportSource::Pellicor : ImportSource::Quillmark;
    const ImportKind kind = m_kinds[1]->isChecked()   ? ImportKind::Service
                            : m_kinds[2]->isChecked() ? ImportKind::Payment
                                                      : ImportKind::Fuel;
    return ImportFormats::of(source, kind);
}

// Display formats give the defaults, and chosen boxes override them. For example, with a format
// and "-" chosen but no decimal, the result is nullopt. With no format and "," chosen, dates use
// the own format and the decimal separator is ",".
std::optional<ImportSettings> ImportSourceChoice::settings() const
{
    ImportSettings settings;
    settings.today = Clock::today();
    settings.ownDateFormat = DisplayFormats::current().shortDateFormat;
    settings.decimalSeparator = DisplayFormats::current().decimalSeparator;
    const bool datesChosen = m_dateFormat->currentIndex() >= 0 && m_dateSeparator->currentIndex() >= 0;
    if (datesChosen) {
        if (m_decimal->currentIndex() < 0)
            return std::nullopt;
        settings.datePattern = m_dateFormat->currentText();
        // Every separator item is a single character, so at(0) takes it whole.
        settings.dateSeparator = m_dateSeparator->currentText().at(0);
    }
    if (m_decimal->currentIndex() >= 0)
        settings.decimalSeparator = m_decimal->currentText().at(0);
    return settings;
}

void ImportSourceChoice::setFormatsEnabled(bool enabled)
{
    for (QComboBox* box : {m_dateFormat, m_dateSeparator, m_decimal})
        box->setEnabled(enabled);
}

QRadioButton* ImportSourceChoice::radio(const QString& objectName, const QString& captionId, QWidget* parent)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(objectName);
    // The text is registered under captionId rather than set directly.
    CaptionRegistry::instance().addProperty(button, "text", captionId);
    return button;
}

QComboBox* ImportSourceChoice::combo(const QString& objectName, const QStringList& items)
{
    // Created without a parent; the page takes the box into its layout through addRow.
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(items);
    return box;
}

QWidget* ImportSourceChoice::radioRow(std::initializer_list<QRadioButton*> buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : buttons) {
        // The buttons were made with the page as parent and move into the row, which lays them out
        // left of a stretch.
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}
