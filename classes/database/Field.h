#pragma once
// Column descriptions: one Field per column, a FieldSet per table.
#include <map>
#include <string>
#include <vector>

namespace db {

enum FieldRole { FIELD_NORMAL = 0, FIELD_KEY = 1, FIELD_END_OF_LIST = 2 };
enum FieldType { TYPE_NONE = 0, TYPE_INTEGER = 1, TYPE_TEXT = 2, TYPE_REAL = 3, TYPE_BOOL = 4, TYPE_TIME = 5 };
// UNIQUE is the value 3, not a bit of its own: a unique field also tests as
// primary key and not null.
enum FieldFlags { FLAG_NONE = 0, FLAG_NOT_NULL = 1, FLAG_PRIMARY_KEY = 2, FLAG_UNIQUE = 3 };

class Field {
public:
    explicit Field(int role);
    Field(const std::string& name, int type, int flags = FLAG_NONE);

    std::string getName() const { return name_; }
    int getType() const { return type_; }
    int getIndex() const { return index_; }
    void setIndex(int index) { index_ = index; }
    int getFlags() const { return flags_; }
    std::string getTypeStr() const;
    bool isIdField() const { return role_ == FIELD_KEY; }
    bool isEndOfList() const { return role_ == FIELD_END_OF_LIST; }
    bool isPrimaryKey() const { return (flags_ & FLAG_PRIMARY_KEY) == FLAG_PRIMARY_KEY; }
    bool isNotNull() const { return (flags_ & FLAG_NOT_NULL) == FLAG_NOT_NULL; }
    bool isUnique() const { return (flags_ & FLAG_UNIQUE) == FLAG_UNIQUE; }
    std::string getDefinition() const;

    // Parses one column text ("name TYPE [constraints]"); null when not understood.
    static Field* createFromDefinition(const std::string& text);

private:
    std::string name_;
    int role_ = FIELD_NORMAL;
    int type_ = TYPE_NONE;
    int index_ = -1;
    int flags_ = FLAG_NONE;
};

class FieldSet {
public:
    FieldSet() = default;
    // A sequence closed by an end-of-list field; null gives an empty set.
    explicit FieldSet(const Field* definition);
    explicit FieldSet(const std::vector<Field>& fields);
    FieldSet(const FieldSet& other);
    FieldSet& operator=(const FieldSet& other);

    int count() const { return static_cast<int>(fields_.size()); }
    const Field* getByIndex(int index) const;
    const Field* getByName(const std::string& name) const;
    std::string getDefinition() const;
    std::string getNames() const;
    std::string definitionHash() const;

    // Parses a comma-separated column list; null when any column is not understood.
    static FieldSet* createFromDefinition(const std::string& text);

private:
    void rebuild(const std::vector<Field>& fields);

    std::vector<Field> fields_;
    std::map<std::string, int> index_;
};

}  // namespace db
