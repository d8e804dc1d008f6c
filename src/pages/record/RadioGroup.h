#pragma once
// A framed group of radio buttons of which one is chosen, its title and items captioned from
// the catalogue (they follow the language). The buttons are named "<group>_<index>".
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& objectName, const QString& titleId, const QStringList& itemIds,
               QWidget* parent = nullptr);

    // The chosen item; -1 when none is.
    int index() const;
    void setIndex(int index);
    QRadioButton* item(int index) const;

private:
    QButtonGroup* m_buttons;
};
