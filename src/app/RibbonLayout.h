#pragma once
// The ribbon as data: tabs, their framed panes and the large buttons in each pane, with the
// catalogue id of every caption (the caption block's own, or a window text's "wnd_" id) and
// the desktop-theme icon each button asks for.
#include "shell/Rights.h"

#include <QList>
#include <QString>

struct RibbonButtonDecl {
    QString name;      // object name ("mbtn31")
    QString text;      // English caption
    QString captionId; // catalogue id ("mbtn31_1", "wnd_btnsearch"); empty: the caption stays
    QString themeIcon; // icon names of the desktop theme, then of the shipped one (";" between)
};

struct RibbonPaneDecl {
    QString name;
    QString text;
    QString captionId;
    QList<RibbonButtonDecl> buttons;
};

struct RibbonTabDecl {
    QString name;
    QString text;
    QString captionId;
    QList<RibbonPaneDecl> panes;
};

namespace RibbonLayout {

const QList<RibbonTabDecl>& tabs();

// The modules of the module rights in the ribbon's order, each by its button's caption under its
// tab's caption (the Administration page's "Access module").
QList<Rights::ModuleChoice> moduleChoices();

// The names of the ribbon's style choices, by the index kept in ToolbarStyle.
const QList<QString>& styleNames();

} // namespace RibbonLayout
