#pragma once
// The buttons that belong to a record page's fields and tools: the "+" beside a picker adds a
// lookup value or a person, partner or site (ListAddButton) and the picker takes it; the links
// under a picture field: "change" loads a picture file into the row, which the next Save
// writes; "clear" removes the stored picture at once (a write outside Save with the save right
// and the closed-record lock) and leaves the row's other edits pending.
struct FieldDecl;
struct ToolDecl;
class RecordPage;

class FieldActions {
public:
    explicit FieldActions(RecordPage& page);

private:
    void addClick(const FieldDecl& field);
    void addToolClick(const ToolDecl& tool);
    void changeClick(const FieldDecl& field);
    void clearClick(const FieldDecl& field);

    RecordPage& m_page;
};
