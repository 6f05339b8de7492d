/*
 * Describes table columns and converts them to and from the column text of a CREATE TABLE
 * statement. A FieldSet keeps its own ordered copy of the fields together with a map from name to
 * position, and rebuild() fills both so that they agree. The two createFromDefinition() functions
 * read the text back: the set's one splits it at commas and hands each piece to the field's one.
 */
#include "database/Field.h"

#include "database/Database.h"

namespace db {

Field::Field(int role) : role_(role)
{
    // The key role fixes the name to _ID because Record writes that name into the where clause of
    // its updates. Other roles leave the name empty and the type at TYPE_NONE.
    if (role == FIELD_KEY) {
        name_ = "_ID";
        type_ = TYPE_INTEGER;
        flags_ = FLAG_PRIMARY_KEY;
    }
}

Field::Field(const std::string& name, int type, int flags) : name_(name), type_(type), flags_(flags) {}

std::string Field::getTypeStr() const
{
    switch (type_) {
    // Booleans and times are stored as integers, so reading a definition back gives TYPE_INTEGER
    // for them, and definitionHash() does not change when a column moves between these three
    // types.
    case TYPE_INTEGER:
    case TYPE_BOOL:
    case TYPE_TIME:
        return "INTEGER";
    case TYPE_TEXT:
        return "TEXT";
    case TYPE_REAL:
        return "REAL";
    default:
        return "";
    }
}

std::string Field::getDefinition() const
{
    std::string text = name_ + " " + getTypeStr();
    if (isPrimaryKey()) text += " PRIMARY KEY";
    if (isNotNull()) text += " NOT NULL";
    if (isUnique()) text += " UNIQUE";
    return trim(text);
}

Field* Field::createFromDefinition(const std::string& text)
{
    std::vector<std::string> tokens;
    splitTokens(text, tokens, " ");
    std::string name = tokens.size() > 0 ? tokens[0] : std::string();
    int type = TYPE_NONE;
    if (tokens.size() > 1) {
        if (tokens[1] == "INTEGER")
            type = TYPE_INTEGER;
        else if (tokens[1] == "TEXT")
            type = TYPE_TEXT;
        else if (tokens[1] == "REAL")
            type = TYPE_REAL;
    }
    int flags = FLAG_NONE;
    bool key = false;
    if (tokens.size() > 2) {
        std::string constraint = tokens[2];
        // Splitting at spaces parts PRIMARY from KEY and NOT from NULL, so the two words are
        // joined again before the search.
        if (tokens.size() > 3) constraint += " " + tokens[3];
        if (constraint.find("PRIMARY KEY") != std::string::npos) {
            key = true;
            flags = FLAG_PRIMARY_KEY;
        }
        if (constraint.find("NOT NULL") != std::string::npos) flags |= FLAG_NOT_NULL;
        if (constraint.find("UNIQUE") != std::string::npos) flags |= FLAG_UNIQUE;
    }
    if (name.empty() || type == TYPE_NONE) return nullptr;
    // The role constructor sets FIELD_KEY, which isIdField() tests; the general constructor would
    // leave the role at FIELD_NORMAL.
    if (key) return new Field(FIELD_KEY);
    return new Field(name, type, flags);
}

FieldSet::FieldSet(const Field* definition)
{
    std::vector<Field> fields;
    if (definition) {
        // Only an end-of-list field stops this loop, so the sequence must have one.
        for (const Field* f = definition; !f->isEndOfList(); ++f) fields.push_back(*f);
    }
    rebuild(fields);
}

FieldSet::FieldSet(const std::vector<Field>& fields) { rebuild(fields); }

FieldSet::FieldSet(const FieldSet& other) { rebuild(other.fields_); }

FieldSet& FieldSet::operator=(const FieldSet& other)
{
    if (this != &other) rebuild(other.fields_);
    return *this;
}

// Renumbers the copied fields from 0, since a field may arrive with -1 or its position in another
// set. If two fields share a name, the map keeps the later position.
void FieldSet::rebuild(const std::vector<Field>& fields)
{
    fields_ = fields;
    index_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i].setIndex(static_cast<int>(i));
        index_[fields_[i].getName()] = static_cast<int>(i);
    }
}

const Field* FieldSet::getByIndex(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    return &fields_[static_cast<size_t>(index)];
}

const Field* FieldSet::getByName(const std::string& name) const
{
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &fields_[static_cast<size_t>(it->second)];
}

std::string FieldSet::getDefinition() const
{
    std::string out;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i) out += ", ";
        out += fields_[i].getDefinition();
    }
    return out;
}

std::string FieldSet::getNames() const
{
    std::string out;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i) out += ", ";
        out += fields_[i].getName();
    }
    return out;
}

std::string FieldSet::definitionHash() const { return generateSha(getDefinition()); }

FieldSet* FieldSet::createFromDefinition(const std::string& text)
{
    std::vector<std::string> pieces;
    splitTokens(text, pieces, ",");
    std::vector<Field> fields;
    for (const std::string& piece : pieces) {
        Field* field = Field::createFromDefinition(piece);
        // One column that cannot be parsed rejects the whole list. On success the caller owns the
        // returned set.
        if (!field) return nullptr;
        fields.push_back(*field);
        delete field;
    }
    return new FieldSet(fields);
}

}  // namespace db
