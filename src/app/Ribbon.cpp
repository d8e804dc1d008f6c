/*
 * Builds the ribbon from RibbonLayout::tabs(): each tab becomes a page widget named after the tab,
 * holding a row of RibbonPane frames filled with RibbonButton widgets. Buttons and panes are kept
 * in hashes by layout name, so later calls reach them without searching the widget tree. Captions
 * pass through literal() on the way in and are turned back on the way out, so callers deal only in
 * plain text. setStyleIndex applies the style sheet and the icons together, and followCaptions
 * hooks each caption the catalogue knows into CaptionRegistry.
 */
#include "app/Ribbon.h"
#include "app/AppIcons.h"
#include "app/RibbonButton.h"
#include "app/RibbonLayout.h"
#include "app/RibbonPane.h"
#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"

#include <QHBoxLayout>
#include <QTabBar>

namespace {

// One style's five colours, filled into the style sheet's %1 to %5 in field order.
struct RibbonColours {
    const char* background;
    const char* pane;
    const char* border;
    const char* text;
    const char* hover;
};

// The colours of each style, in the order of RibbonLayout::styleNames().
const RibbonColours styles[] = {
    {"#dbe6f4", "#e9f0fa", "#8db2e3", "#15428b", "#fce48d"},
    {"#e4e6ea", "#f1f2f4", "#a9afb7", "#333a44", "#fce48d"},
    {"#e4e9ea", "#f1f4f4", "#8fb6b9", "#254c52", "#b9e5e8"},
    {"#2d2d30", "#3a3a3e", "#5a5a60", "#f0f0f0", "#5a6f8f"},
    {"#f4f4f4", "#ffffff", "#c8c8c8", "#222222", "#cde4f7"},
};

// Tab and button texts treat "&" as a mnemonic mark; captions show it as it stands.
QString literal(const QString& caption)
{
    // Example: "Calculators & Reports" becomes "Calculators && Reports", which the tab bar shows
    // with one "&" and no underlined letter.
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("maintoolbar"));
    setDocumentMode(true);
    for (const RibbonTabDecl& tab : RibbonLayout::tabs()) {
        auto* page = new QWidget;
        page->setObjectName(tab.name);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(3);
        for (const RibbonPaneDecl& paneDecl : tab.panes) {
            auto* pane = new RibbonPane(paneDecl.name, paneDecl.text, page);
            for (const RibbonButtonDecl& b : paneDecl.buttons) {
                const QIcon icon = AppIcons::themed(b.themeIcon, b.text);
                auto* button = new RibbonButton(b.name, literal(b.text), icon, pane);
                // The icon is kept as the theme gave it, so each style change derives its readable
                // icon from this one and not from an icon already adjusted for an earlier style.
                m_icons.insert(b.name, icon);
                const QString name = b.name;
                connect(button, &QToolButton::clicked, this, [this, name] { emit buttonClicked(name); });
                pane->addButton(button);
                m_buttons.insert(b.name, button);
            }
            row->addWidget(pane);
            m_panes.insert(paneDecl.name, pane);
            // Panes are grouped by tab name here, which is what updateVisibility walks to decide
            // each tab's visibility.
            m_tabPanes[tab.name].append(pane);
        }
        // The stretch after the last pane keeps the panes packed at the left instead of spread
        // across the tab.
        row->addStretch(1);
        addTab(page, literal(tab.text));
    }
    // m_style starts at -1, so this first call never matches it and always applies a style sheet
    // and icons.
    setStyleIndex(1);
}

RibbonButton* Ribbon::button(const QString& name) const
{
    return m_buttons.value(name);
}

RibbonPane* Ribbon::pane(const QString& name) const
{
    return m_panes.value(name);
}

int Ribbon::tabIndex(const QString& tabName) const
{
    // A tab is found by its page's object name, the tab's layout name; -1 when no page carries it,
    // which every caller checks.
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == tabName)
            return i;
    return -1;
}

void Ribbon::setTabCaption(const QString& tabName, const QString& caption)
{
    const int i = tabIndex(tabName);
    if (i >= 0)
        setTabText(i, literal(caption));
}

void Ribbon::setButtonCaption(const QString& name, const QString& caption)
{
    if (RibbonButton* b = button(name))
        b->setText(literal(caption));
}

QString Ribbon::buttonCaption(const QString& name) const
{
    const RibbonButton* b = button(name);
    // Undoes literal(): the doubled mark becomes one "&" again, so a caption that is set and then
    // read comes back unchanged.
    return b ? b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
}

QString Ribbon::tabCaption(const QString& tabName) const
{
    const int i = tabIndex(tabName);
    return i >= 0 ? tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
}

void Ribbon::updateVisibility()
{
    for (auto it = m_tabPanes.cbegin(); it != m_tabPanes.cend(); ++it) {
        bool anyPane = false;
        for (RibbonPane* pane : it.value()) {
            // hasShownButtons looks at buttons hidden explicitly, not at what is on screen, so a
            // pane hidden here still sees its buttons once they are shown again, and it reappears.
            const bool shown = pane->hasShownButtons();
            pane->setHidden(!shown);
            anyPane = anyPane || shown;
        }
        const int i = tabIndex(it.key());
        if (i >= 0)
            setTabVisible(i, anyPane);
    }
}

void Ribbon::setStyleIndex(int index)
{
    // The bound is the colour table's length; an index outside it, or the current index, leaves
    // the style and the icons as they are.
    const int n = int(sizeof(styles) / sizeof(styles[0]));
    if (index < 0 || index >= n || index == m_style)
        return;
    m_style = index;
    const RibbonColours& c = styles[index];
    // The page selectors match tab pages by object-name prefix, both "spktab" and "SpkTab", as the
    // layout uses both.
    setStyleSheet(QStringLiteral(
                      "QTabWidget#maintoolbar QWidget[objectName^=\"spktab\"], "
                      "QTabWidget#maintoolbar QWidget[objectName^=\"SpkTab\"] { background: %1; }"
                      "RibbonPane { background: %2; border: 1px solid %3; border-radius: 3px; }"
                      "RibbonPane QLabel { color: %4; background: transparent; }"
                      "RibbonButton { color: %4; border: 1px solid transparent; border-radius: 3px;"
                      " padding: 2px; background: transparent; }"
                      "RibbonButton:hover { background: %5; border-color: %3; }"
                      "RibbonButton:disabled { color: gray; }"
                      "QTabBar::tab { padding: 4px 12px; }")
                      .arg(QLatin1String(c.background), QLatin1String(c.pane), QLatin1String(c.border),
                           QLatin1String(c.text), QLatin1String(c.hover)));
    // Dark symbols turn light on a dark pane.
    const QColor pane(QLatin1String(c.pane));
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setIcon(AppIcons::readableOn(m_icons.value(it.key()), pane));
}

void Ribbon::followCaptions()
{
    CaptionRegistry& captions = CaptionRegistry::instance();
    // An empty id or one the catalogue does not hold is not registered, so that caption keeps the
    // English text set at construction.
    const auto follows = [](const QString& id) { return !id.isEmpty() && Catalogue::contains(id); };
    for (const RibbonTabDecl& tab : RibbonLayout::tabs()) {
        if (follows(tab.captionId)) {
            const QString name = tab.name;
            // Each callback captures the layout name and resolves it on every call, and a name
            // that no longer resolves is skipped.
            captions.add(this, tab.captionId, [this, name](const QString& t) { setTabCaption(name, t); });
        }
        for (const RibbonPaneDecl& paneDecl : tab.panes) {
            if (follows(paneDecl.captionId)) {
                const QString name = paneDecl.name;
                captions.add(this, paneDecl.captionId, [this, name](const QString& t) {
                    if (RibbonPane* p = pane(name))
                        p->setCaption(t);
                });
            }
            for (const RibbonButtonDecl& b : paneDecl.buttons) {
                if (!follows(b.captionId))
                    continue;
                const QString name = b.name;
                captions.add(this, b.captionId, [this, name](const QString& t) { setButtonCaption(name, t); });
            }
        }
    }
}
