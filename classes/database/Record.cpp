/*
 * Keeps each cell as text with a null flag and a type tag, and converts it to a number, time or
 * SQL literal only when asked. A Record lines its values up by position with a FieldSet, which
 * turns names into positions and supplies the column types for the generated statements. The
 * record only points to that set, so the set must outlive it. Rows read from the database come in
 * through setValue(), while the typed setters change the text and leave the type tag alone.
 */
#include "database/Record.h"

#include <cstdio>
#include <cstdlib>

namespace db {

// A null pointer stands for SQL NULL and an empty string for an empty text; the type is recorded
// in both cases.
void Value::setValue(const char* text, int type)
{
    null_ = true;
    text_.clear();
    type_ = type;
    if (text) {
        text_ = text;
        null_ = false;
    }
}

void Value::setNull()
{
    null_ = true;
    text_.clear();
}

void Value::setString(const std::string& text)
{
    text_ = text;
    null_ = false;
}

void Value::setInteger(int64_t value) { setString(int64ToStr(value)); }

void Value::setDouble(double value)
{
    char buffer[64];
    // Keeps eight decimals, so 1.5 is stored as "1.50000000" and smaller digits are rounded away.
    std::snprintf(buffer, sizeof buffer, "%0.8f", value);
    setString(buffer);
}

void Value::setBool(bool value) { setString(value ? "1" : "0"); }

void Value::setTime(const Time& value) { setString(int64ToStr(value.asInteger())); }

std::string Value::asString() const
{
    // A time cell holds its integer form, so it is converted here to readable text; asInteger()
    // still gives the stored number.
    if (type_ == TYPE_TIME) return Time(asInteger()).asString();
    return text_;
}

int64_t Value::asInteger() const
{
    if (null_) return 0;
    long long out = 0;
    // Reads only the leading number: "12abc" gives 12, "3.7" gives 3, and text with no number at
    // its start gives 0, the same as null.
    if (std::sscanf(text_.c_str(), "%lld", &out) != 1) return 0;
    return out;
}

double Value::asDouble() const
{
    if (null_) return 0;
    double out = 0;
    if (std::sscanf(text_.c_str(), "%lf", &out) != 1) return 0;
    return out;
}

bool Value::isValidFor(int fieldType) const
{
    // A time cell passes without a look at its text because toSql() writes it through asInteger(),
    // which yields digits whatever the text is.
    if (null_ || fieldType == TYPE_TEXT || type_ == TYPE_TIME) return true;
    return isSqlNumber(text_);
}

std::string Value::toSql(int fieldType) const
{
    if (null_) return "null";
    // This test comes before the time test, so a time going into a text column is written in its
    // readable form, not as a number.
    if (fieldType == TYPE_TEXT) return "'" + escapeQuotes(asString()) + "'";
    // Must stay ahead of asString(), which would turn the time into formatted text for a numeric
    // column.
    if (type_ == TYPE_TIME) return int64ToStr(asInteger());
    const std::string text = asString();
    if (isSqlNumber(text)) return text;
    return "'" + escapeQuotes(text) + "'";
}

bool Value::equals(const Value& other) const
{
    if (null_ && other.null_) return true;
    // The type of the left value picks the comparison. Numbers are compared after conversion, so
    // the integer texts "7" and "007" are equal.
    switch (type_) {
    case TYPE_INTEGER:
        return asInteger() == other.asInteger();
    case TYPE_TEXT:
        return asString() == other.asString();
    case TYPE_REAL:
        return asDouble() == other.asDouble();
    case TYPE_BOOL:
        return asBool() == other.asBool();
    case TYPE_TIME:
        return asTime() == other.asTime();
    default:
        return false;
    }
}

// Starts with one null value per field; without a field set the record has no columns until
// initColumnCount() is called.
Record::Record(const FieldSet* fields) : fields_(fields)
{
    if (fields_) values_.resize(static_cast<size_t>(fields_->count()));
}

// A result row can have a different number of columns from the field set, as with count(*), so the
// size can be set apart from it. Resizing can invalidate Value pointers handed out earlier.
void Record::initColumnCount(int count) { values_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

Value* Record::getValue(int index)
{
    if (index < 0 || index >= columnCount()) return nullptr;
    return &values_[static_cast<size_t>(index)];
}

Value* Record::getValue(const std::string& name)
{
    // A missing name gives null without a report, unlike fieldByName(), so callers can use this to
    // probe for a column.
    const Field* field = fields_ ? fields_->getByName(name) : nullptr;
    return field ? getValue(field->getIndex()) : nullptr;
}

Value* Record::getKeyIdValue()
{
    if (!fields_) return nullptr;
    for (int i = 0; i < fields_->count(); ++i) {
        if (fields_->getByIndex(i)->isIdField()) return getValue(i);
    }
    return nullptr;
}

void Record::setValue(int index, const char* text, int type)
{
    if (Value* value = getValue(index)) value->setValue(text, type);
}

const Field* Record::fieldByName(const std::string& name) const
{
    const Field* field = fields_ ? fields_->getByName(name) : nullptr;
    if (!field) reportError("Record::fieldByName: field '" + name + "' not found");
    return field;
}

// The typed setters all work the same way: by position on the value, by name
// through fieldByName (which reports a missing name).
#define NUMIKO_RECORD_SETTER(Name, Param)                                       \
    void Record::Name(int index, Param v)                                       \
    {                                                                           \
        if (Value* value = getValue(index)) value->Name(v);                     \
    }                                                                           \
    void Record::Name(const std::string& name, Param v)                         \
    {                                                                           \
        if (const Field* field = fieldByName(name)) Name(field->getIndex(), v); \
    }

// Written by hand because it takes no value argument, which the setter macro requires.
void Record::setNull(int index)
{
    if (Value* value = getValue(index)) value->setNull();
}
void Record::setNull(const std::string& name)
{
    if (const Field* field = fieldByName(name)) setNull(field->getIndex());
}
NUMIKO_RECORD_SETTER(setString, const std::string&)
NUMIKO_RECORD_SETTER(setInteger, int64_t)
NUMIKO_RECORD_SETTER(setDouble, double)
NUMIKO_RECORD_SETTER(setBool, bool)
NUMIKO_RECORD_SETTER(setTime, const Time&)
#undef NUMIKO_RECORD_SETTER

std::string Record::toSqlInsert(const std::string& table) const
{
    std::string names = fields_ ? fields_->getNames() : std::string();
    std::string literals;
    bool first = true;
    for (int i = 0; fields_ && i < fields_->count(); ++i) {
        const Field* field = fields_->getByIndex(i);
        const Value* value = getValue(field->getName());
        if (!value) continue;
        if (!first) literals += ", ";
        // A key that was never set is written as null, for example "insert into items (_ID, name)
        // values (null, 'a')", and SQLite then assigns the next id to its INTEGER PRIMARY KEY
        // column.
        literals += value->toSql(field->getType());
        first = false;
    }
    return "insert into " + table + " " + "(" + names + ")" + " values " + "(" + literals + ")";
}

std::string Record::toSqlUpdate(const std::string& table) const
{
    std::string text = "update " + table + " set ";
    bool first = true;
    for (int i = 0; fields_ && i < fields_->count(); ++i) {
        const Field* field = fields_->getByIndex(i);
        // The key selects the row in the where clause below and is not itself changed: key 5 and
        // name a give "update items set name='a' where _ID = 5".
        if (field->isIdField()) continue;
        const Value* value = getValue(field->getName());
        if (!value) continue;
        if (!first) text += ", ";
        text += field->getName() + "=" + value->toSql(field->getType());
        first = false;
    }
    // The cast is needed only because getKeyIdValue() is not const; the key is read, not changed.
    // A null key gives "_ID = null", which matches no row in SQL.
    if (const Value* key = const_cast<Record*>(this)->getKeyIdValue())
        text += " where _ID = " + key->toSql(TYPE_INTEGER);
    return text;
}

std::string Record::toString() const
{
    std::string out;
    for (size_t i = 0; i < values_.size(); ++i) {
        if (i) out += "|";
        out += values_[i].toString();
    }
    return out;
}

// Table calls this before it builds an insert or update. Null values pass, whatever the column
// type.
const Field* Record::firstInvalidField() const
{
    for (int i = 0; fields_ && i < fields_->count(); ++i) {
        const Field* field = fields_->getByIndex(i);
        const Value* value = getValue(field->getName());
        if (value && !value->isValidFor(field->getType())) return field;
    }
    return nullptr;
}

bool Record::equalsColumnValue(const Record* other, const std::string& name) const
{
    if (!other) return false;
    const Value* mine = getValue(name);
    const Value* theirs = other->getValue(name);
    // A column missing on either side counts as different here, whereas equalsValues() passes over
    // it.
    if (!mine || !theirs) return false;
    return mine->equals(*theirs);
}

bool Record::equalsValues(const Record* other) const
{
    if (!other) return false;
    for (int i = 0; fields_ && i < fields_->count(); ++i) {
        const Field* field = fields_->getByIndex(i);
        // The key is left out so that two rows with the same content compare equal under different
        // ids.
        if (field->isIdField()) continue;
        const Value* mine = getValue(field->getName());
        const Value* theirs = other->getValue(field->getName());
        if (mine && theirs && !mine->equals(*theirs)) return false;
    }
    return true;
}

}  // namespace db
