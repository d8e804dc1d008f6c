// The Message page's two lists, "Incoming" and "Sent Items": each tab's grid with the fields
// that show its current message.
#include "modules/message/MessagePage.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "data/TextEncoder.h"
#include "modules/message/MessageWidgets.h"
#include "pages/record/RecordGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using messageWidgets::caption;
using messageWidgets::memo;
using messageWidgets::named;
using messageWidgets::readOnlyEdit;

namespace {

// A stored date-time in the program's date and time formats.
QString shownDateTime(const QVariant& stored)
{
    const std::optional<QDateTime> when = StoredFormat::parseDateTime(stored.toString());
    if (!when)
        return stored.toString();
    const DisplayFormats& formats = DisplayFormats::current();
    return when->date().toString(formats.shortDateFormat) + QLatin1Char(' ')
           + when->time().toString(formats.longTimeFormat);
}

} // namespace

// The list's dataset is compared with tblMessage to choose the second grid column: the incoming
// list shows SENDER, and any other list shows RECEIVER. The Reader's pointers are set here and
// used by showCurrent, so this must run before the dataset's signals fire.
QWidget* MessagePage::buildReader(Reader& reader, const QString& datasetName, const ReaderNames& names)
{
    auto* tab = named(new QWidget, names.tab);
    reader.dataset = &m_dataModule.dataset(datasetName);
    reader.grid = named(new RecordGrid(*reader.dataset, tab), names.grid);
    // Both lookups go through DataModule by name. Equal addresses mean the same list, so the Sent
    // Items tab (tblMessageSent) gets the RECEIVER column.
    const bool incoming = reader.dataset == &m_dataModule.dataset(QStringLiteral("tblMessage"));
    reader.grid->setColumns({{QStringLiteral("ID"), QStringLiteral("mesgrid_id")},
                             incoming ? GridColumn{QStringLiteral("SENDER"), QStringLiteral("mesgrid_sender")}
                                      : GridColumn{QStringLiteral("RECEIVER"), QStringLiteral("mesgrid_receiver")},
                             {QStringLiteral("DATE"), QStringLiteral("mesgrid_date")},
                             {QStringLiteral("SUBJECT"), QStringLiteral("mesgrid_subject")},
                             {QStringLiteral("READDATE"), QStringLiteral("mesgrid_readdate")},
                             {QStringLiteral("STATUS"), QStringLiteral("mesgrid_status")}});
    reader.sender = readOnlyEdit(names.sender);
    reader.receiver = readOnlyEdit(names.receiver);
    reader.date = readOnlyEdit(names.date);
    reader.subject = readOnlyEdit(names.subject);
    // Both message memos are read-only and start hidden. showCurrent reveals one of them only when
    // called with showText true.
    reader.text = memo(names.text, true);
    reader.decoded = memo(names.decoded, true);
    reader.text->hide();
    reader.decoded->hide();
    // Remove starts disabled, and this builder never enables it.
    reader.remove = captionedButton(tab, QLatin1String(names.remove), QStringLiteral("rec_delete"));
    reader.remove->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(caption("mes_sender", reader.sender), reader.sender);
    form->addRow(caption("mes_receiver", reader.receiver), reader.receiver);
    form->addRow(caption("mes_sendingtime", reader.date), reader.date);
    form->addRow(caption("mes_subject", reader.subject), reader.subject);
    auto* texts = new QVBoxLayout;
    texts->addWidget(reader.text);
    texts->addWidget(reader.decoded);
    // The plain and decoded memos share one form row, stacked, with the caption's buddy on the
    // plain text.
    form->addRow(caption("mes_message", reader.text), texts);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reader.remove);
    buttons->addStretch(1);
    buttons->addWidget(homeButton(tab, QLatin1String(names.home)));
    auto* column = new QVBoxLayout(tab);
    column->addLayout(form);
    column->addLayout(buttons);
    // The grid takes the leftover height (stretch 1); the form and buttons keep their natural
    // size.
    column->addWidget(reader.grid, 1);

    // The fields follow the list's current message, as fields bound to it would.
    connect(reader.dataset, &Dataset::currentRowChanged, this, [this, &reader] { showCurrent(reader, false); });
    // A reset, such as a reopen, also refreshes the fields, so they never keep values from rows
    // that are gone.
    connect(reader.dataset, &Dataset::reset, this, [this, &reader] { showCurrent(reader, false); });
    return tab;
}

// The reader's fields are filled from the current row. With no row, every field ends up empty and
// both memos hidden.
void MessagePage::showCurrent(Reader& reader, bool showText)
{
    const Dataset& ds = *reader.dataset;
    // A closed dataset counts as having no current row (-1). The value lambda then yields an
    // invalid QVariant for every column, which converts to empty text.
    const int row = ds.isOpen() ? ds.currentRow() : -1;
    const auto value = [&](const char* column) {
        return row >= 0 ? ds.value(row, QLatin1String(column)) : QVariant();
    };
    reader.sender->setText(value("SENDER").toString());
    reader.receiver->setText(value("RECEIVER").toString());
    // With no row, the date stays empty instead of going through shownDateTime.
    reader.date->setText(row >= 0 ? shownDateTime(value("DATE")) : QString());
    reader.subject->setText(value("SUBJECT").toString());
    // CRYPTED decides which form is meaningful. For no row the invalid value is passed to toBool.
    const bool encoded = StoredFormat::toBool(value("CRYPTED"));
    const QString stored = value("TEXT").toString();
    reader.text->setPlainText(stored);
    // The decoded memo is filled only for encoded messages; otherwise it is emptied so it never
    // shows a previous message's text.
    reader.decoded->setPlainText(encoded ? DecodeText(stored) : QString());
    // Visibility: no row hides both memos. showText true shows exactly one, plain for unencoded
    // and decoded for encoded. showText false, as from the row-change connections, leaves
    // visibility as it was.
    if (row < 0) {
        reader.text->hide();
        reader.decoded->hide();
    } else if (showText) {
        reader.text->setVisible(!encoded);
        reader.decoded->setVisible(encoded);
    }
}
