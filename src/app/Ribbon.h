#pragma once
// The ribbon tool bar: tabs of framed panes with large buttons, built from RibbonLayout. Every
// button and pane carries its layout name as object name; a click is reported by name.
#include <QHash>
#include <QIcon>
#include <QTabWidget>

class RibbonButton;
class RibbonPane;

class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    RibbonButton* button(const QString& name) const;
    RibbonPane* pane(const QString& name) const;
    QList<RibbonButton*> buttons() const { return m_buttons.values(); }

    // Sets the caption of a tab by its name ("spktab1").
    void setTabCaption(const QString& tabName, const QString& caption);
    QString tabCaption(const QString& tabName) const;
    // Sets and reads a button's caption as it stands ("&" is no mnemonic mark here).
    void setButtonCaption(const QString& name, const QString& caption);
    QString buttonCaption(const QString& name) const;

    // Hides panes whose buttons are all hidden and tabs whose panes are all hidden; shows them
    // again when a button comes back.
    void updateVisibility();

    // Tab, pane and button captions follow the language from now on; a caption the catalogue
    // does not hold keeps its English text.
    void followCaptions();

    // One of the styles of RibbonLayout::styleNames(); an unknown index keeps the current one.
    void setStyleIndex(int index);
    int styleIndex() const { return m_style; }

signals:
    void buttonClicked(const QString& name);

private:
    int tabIndex(const QString& tabName) const;

    QHash<QString, RibbonButton*> m_buttons;
    QHash<QString, QIcon> m_icons; // each button's icon as the theme gives it
    QHash<QString, RibbonPane*> m_panes;
    QHash<QString, QList<RibbonPane*>> m_tabPanes;
    int m_style = -1;
};
