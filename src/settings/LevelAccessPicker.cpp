/*
 * Three check boxes, one per entry of levelOperations, stand for a user's access-level code.
 * setCode stores the code and ticks the boxes from it. code() returns that stored text unchanged
 * until the user toggles a box. After a toggle, code() rebuilds the text from the ticked boxes
 * plus every stored token that is not an operation letter. m_showing keeps setCode's own
 * setChecked calls from counting as user edits.
 */
#include "settings/LevelAccessPicker.h"

#include "shell/CaptionRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {

// This array fixes both the boxes' order on screen and the order of their letters in a rebuilt
// code.
constexpr Rights::Operation levelOperations[] = {Rights::Operation::Create, Rights::Operation::Save,
                                            Rights::Operation::Delete};

const char* levelCaptionId(Rights::Operation op)
{
    switch (op) {
    case Rights::Operation::Create:
        return "adm_level_create";
    case Rights::Operation::Save:
        return "adm_level_save";
    case Rights::Operation::Delete:
        return "adm_level_delete";
    }
    // An operation the switch does not list gets an empty caption id.
    return "";
}

} // namespace

LevelAccessPicker::LevelAccessPicker(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (Rights::Operation op : levelOperations) {
        auto* box = new QCheckBox(this);
        // The object name is built from the operation's letter so that box() can find the box
        // again by the same name.
        box->setObjectName(QStringLiteral("dbUserLevel") + Rights::operationLetter(op));
        CaptionRegistry::instance().addProperty(box, "text", QLatin1String(levelCaptionId(op)));
        // toggled also fires for setCode's setChecked calls; m_showing filters those out, so only
        // a user's click marks the code edited.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (m_showing)
                return;
            m_edited = true;
            emit codeEdited();
        });
        row->addWidget(box);
    }
    row->addStretch(1);
}

QCheckBox* LevelAccessPicker::box(Rights::Operation op) const
{
    return findChild<QCheckBox*>(QStringLiteral("dbUserLevel") + Rights::operationLetter(op));
}

QString LevelAccessPicker::code() const
{
    // An unedited code comes back verbatim even where the boxes show it differently: an empty code
    // ticks all three boxes but still returns "".
    if (!m_edited)
        return m_code;
    QStringList tokens;
    QStringList letters;
    for (Rights::Operation op : levelOperations) {
        letters.append(Rights::operationLetter(op));
        if (box(op)->isChecked())
            tokens.append(Rights::operationLetter(op));
    }
    // A token of no operation keeps its place in the code.
    for (const QString& token : Rights::codeTokens(m_code))
        if (!letters.contains(token) && !tokens.contains(token))
            tokens.append(token);
    // Example: stored ",N,X,D," with S also ticked gives the tokens N, S, D, then X.
    return Rights::codeOf(tokens);
}

void LevelAccessPicker::setCode(const QString& code)
{
    m_code = code;
    m_edited = false;
    m_showing = true;
    for (Rights::Operation op : levelOperations)
        box(op)->setChecked(Rights::OperationRights(code, false, op));
    m_showing = false;
}
