#include "shell/QtDialogs.h"
#include "shell/FileDialogGuard.h"
#include "strings/Catalogue.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace {

QMessageBox::Icon iconOf(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Information: return QMessageBox::Information;
    case Dialogs::Kind::Warning: return QMessageBox::Warning;
    case Dialogs::Kind::Error: return QMessageBox::Critical;
    case Dialogs::Kind::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

constexpr std::pair<Dialogs::Answer, QMessageBox::StandardButton> ButtonMap[] = {
    {Dialogs::Answer::Ok, QMessageBox::Ok},
    {Dialogs::Answer::Yes, QMessageBox::Yes},
    {Dialogs::Answer::No, QMessageBox::No},
    {Dialogs::Answer::Cancel, QMessageBox::Cancel},
};

// Widens the dialog so that its title shows whole. A spacer as wide as the title needs joins
// the dialog's own layout, so that the dialog's size takes it in (a message box fixes its size
// from its layout when shown); a dialog without a layout gets that minimum width.
void fitTitle(QDialog& dialog)
{
    // An input dialog makes its layout when first asked for its size.
    (void)dialog.minimumSizeHint();
    const int width = QtDialogs::titleWidth(dialog.windowTitle(), dialog.font());
    QLayout* layout = dialog.layout();
    if (!layout) {
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
        return;
    }
    const QMargins margins = layout->contentsMargins();
    auto* spacer = new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(spacer);
}

// An input box: the typed text, or nothing when the user cancels.
std::optional<QString> typed(const QString& caption, const QString& prompt, QLineEdit::EchoMode echo,
                             const QString& defaultText)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(defaultText);
    fitTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// A file or folder the user chooses, in Qt's own dialog whose list names types by the files'
// names alone (FileDialogGuard): it is given its provider before anything of the folder is
// listed. A file path as `dir` opens its folder with the name filled in, as Qt's own choosers
// do; a file that exists is left to the program's own overwrite question.
QString chosenFile(const QString& caption, const QString& dir, const QString& filter, QFileDialog::FileMode mode,
                   QString* selectedFilter)
{
    FileDialogGuard::keepPlatformDialogsOut();
    FileNameIconProvider provider;
    QFileDialog dialog(QApplication::activeWindow());
    FileDialogGuard::fit(dialog, provider);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory) {
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (mode == QFileDialog::AnyFile)
            dialog.setAcceptMode(QFileDialog::AcceptSave);
    }
    const QFileInfo start(dir);
    if (!dir.isEmpty() && !start.isDir()) {
        if (QFileInfo(start.absolutePath()).isDir())
            dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    } else if (!dir.isEmpty()) {
        dialog.setDirectory(dir);
    }
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace

int QtDialogs::titleWidth(const QString& title, const QFont& font)
{
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon or three buttons: each about as wide as the bar is high, half again a line.
    const int side = 3 * (metrics.height() * 3 / 2);
    return metrics.horizontalAdvance(title) + 2 * side;
}

Dialogs::Answer QtDialogs::message(const QString& caption, const QString& text, Kind kind, Answers buttons)
{
    if (!buttons)
        buttons = Answer::Ok;
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const auto& [answer, button] : ButtonMap)
        if (buttons.testFlag(answer))
            box.addButton(button);
    fitTitle(box);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto& [answer, button] : ButtonMap)
        if (button == pressed)
            return answer;
    // Closed without a button.
    if (buttons.testFlag(Answer::Cancel))
        return Answer::Cancel;
    return buttons.testFlag(Answer::No) ? Answer::No : Answer::Ok;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt,
                                        const QString& defaultText)
{
    return typed(caption, prompt, QLineEdit::Normal, defaultText);
}

std::optional<QString> QtDialogs::maskedInput(const QString& caption, const QString& prompt)
{
    return typed(caption, prompt, QLineEdit::Password, QString());
}

QString QtDialogs::openFile(const QString& caption, const QString& dir, const QString& filter)
{
    return chosenFile(caption, dir, filter, QFileDialog::ExistingFile, nullptr);
}

QString QtDialogs::saveFile(const QString& caption, const QString& dir, const QString& filter)
{
    return chosenFile(caption, dir, filter, QFileDialog::AnyFile, nullptr);
}

QString QtDialogs::folder(const QString& caption, const QString& dir)
{
    return chosenFile(caption, dir, QString(), QFileDialog::Directory, nullptr);
}

QString QtDialogs::saveFileAs(const QString& caption, const QString& dir, const QString& filter,
                              QString& selectedFilter)
{
    return chosenFile(caption, dir, filter, QFileDialog::AnyFile, &selectedFilter);
}

bool QtDialogs::waitUntil(const QString& caption, const QString& text, const std::function<bool()>& finished)
{
    if (finished())
        return true;
    // A busy bar (no range) with Cancel; the check runs from the dialog's own event loop.
    QProgressDialog box(QApplication::activeWindow());
    box.setLabelText(text);
    box.setRange(0, 0);
    box.setCancelButtonText(tr_("rec_cancel"));
    box.setWindowTitle(caption);
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(0);
    fitTitle(box);
    bool done = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (finished()) {
            done = true;
            box.accept();
        }
    });
    poll.start(250);
    box.exec();
    return done;
}
