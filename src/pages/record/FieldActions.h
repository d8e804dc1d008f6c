#pragma once
// The buttons that belong to a record page's fields and tools: the "+" beside a picker adds a
// lookup value or a person, partner or site (ListAddButton) and the picker takes it as the
// user's pick; the links under a picture field: "change" loads a picture file into the row,
// which the next Save writes; "clear" removes the stored picture at once (a write outside Save
// with the save right and the closed-record lock) and leaves the row's other edits pending.
#include "pages/record/RoleSource.h"

#include <QString>

#include <optional>

struct FieldDecl;
struct ToolDecl;
class PickCombo;
class RecordPage;

class FieldActions {
public:
    explicit FieldActions(RecordPage& page);

private:
    void addClick(const FieldDecl& field);
    void addToolClick(const ToolDecl& tool);
    // The "+" of a picker (a field's or a tool's): adds to its list or role source, and the
    // picker takes the value.
    void add(const QString& button, const std::optional<RoleSource>& roleSource, int list, PickCombo* picker);
    void changeClick(const FieldDecl& field);
    void clearClick(const FieldDecl& field);

    RecordPage& m_page;
};
