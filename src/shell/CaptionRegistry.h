#pragma once
// The captions that follow the language: each registered caption names an object (a
// button, a tab, a pane, a table's column), a catalogue id and how the text is set. Switching
// the language re-applies every caption at once (ApplyCaptions). A caption is dropped by
// itself when its object is destroyed.
//
//   CaptionRegistry::instance().addProperty(btnExit, "text", "btnexit_1");
//   CaptionRegistry::instance().addHeader(table, 1, "title_2_1");
//   CaptionRegistry::instance().add(tabs, "spktab_1", [tabs](const QString& t) { tabs->setTabText(0, t); });
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;
class QWidget;

class CaptionRegistry {
public:
    static CaptionRegistry& instance();

    // Registers a caption and sets it at once. The setter is called with the text while
    // the owner lives.
    void add(QObject* owner, const QString& id, std::function<void(const QString&)> setter);
    // A property of the object, as "text", "title" or "windowTitle".
    void addProperty(QObject* object, const char* property, const QString& id);
    // A column title of a table widget (its header item is made when missing).
    void addHeader(QTableWidget* table, int column, const QString& id);

    // Sets every caption from the catalogue, in the order registered.
    void applyAll();
    // Captions whose object is still alive.
    int size();

private:
    struct Entry {
        QPointer<QObject> owner;
        QString id;
        std::function<void(const QString&)> setter;
    };
    void prune();

    std::vector<Entry> m_entries;
};

// Re-applies every registered caption from the catalogue in the language in force.
void ApplyCaptions();

// A push button with its object name whose caption follows the language.
QPushButton* captionedButton(QWidget* parent, const QString& objectName, const QString& captionId);
