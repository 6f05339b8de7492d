#pragma once
// One cell (Value) and one row (Record). A record writes its own INSERT and
// UPDATE statements.
#include <cstdint>
#include <string>
#include <vector>

#include "database/Database.h"
#include "database/Field.h"

namespace db {

class Value {
public:
    Value() = default;
    Value(const char* text, int type) { setValue(text, type); }

    void setValue(const char* text, int type);
    bool isNull() const { return null_; }
    int getType() const { return type_; }

    void setNull();
    void setString(const std::string& text);
    void setInteger(int64_t value);
    void setDouble(double value);
    void setBool(bool value);
    void setTime(const Time& value);

    std::string asString() const;
    std::string toString() const { return null_ ? "null" : asString(); }
    int64_t asInteger() const;
    double asDouble() const;
    bool asBool() const { return !null_ && text_ == "1"; }
    Time asTime() const { return Time(asInteger()); }

    // The SQL literal for a column of the given type. Text columns get the
    // value in apostrophes with inner apostrophes doubled; other columns get
    // numbers as written, and anything that is not a number is quoted the same
    // way, so no value can ever add SQL of its own.
    std::string toSql(int fieldType) const;
    // False when this value would be quoted into a column that wants a number.
    bool isValidFor(int fieldType) const;
    bool equals(const Value& other) const;

private:
    std::string text_;
    bool null_ = true;
    int type_ = TYPE_NONE;
};

class Record {
public:
    explicit Record(const FieldSet* fields);

    const FieldSet* getFields() const { return fields_; }
    int columnCount() const { return static_cast<int>(values_.size()); }
    void initColumnCount(int count);

    Value* getValue(int index);
    Value* getValue(const std::string& name);
    Value* getValue(const Field& field) { return getValue(field.getName()); }
    const Value* getValue(int index) const { return const_cast<Record*>(this)->getValue(index); }
    const Value* getValue(const std::string& name) const { return const_cast<Record*>(this)->getValue(name); }
    Value* getKeyIdValue();

    void setValue(int index, const char* text, int type);

    void setNull(int index);
    void setNull(const std::string& name);
    void setNull(const Field& field) { setNull(field.getName()); }
    void setString(int index, const std::string& value);
    void setString(const std::string& name, const std::string& value);
    void setString(const Field& field, const std::string& value) { setString(field.getName(), value); }
    void setInteger(int index, int64_t value);
    void setInteger(const std::string& name, int64_t value);
    void setInteger(const Field& field, int64_t value) { setInteger(field.getName(), value); }
    void setDouble(int index, double value);
    void setDouble(const std::string& name, double value);
    void setDouble(const Field& field, double value) { setDouble(field.getName(), value); }
    void setBool(int index, bool value);
    void setBool(const std::string& name, bool value);
    void setBool(const Field& field, bool value) { setBool(field.getName(), value); }
    void setTime(int index, const Time& value);
    void setTime(const std::string& name, const Time& value);
    void setTime(const Field& field, const Time& value) { setTime(field.getName(), value); }

    // Reports "Record::fieldByName: field '<name>' not found" when missing.
    const Field* fieldByName(const std::string& name) const;

    std::string toSqlInsert(const std::string& table) const;
    std::string toSqlUpdate(const std::string& table) const;
    std::string toString() const;
    // The first column whose value is not fit for its column's type (a word in
    // an INTEGER column); null when every value fits.
    const Field* firstInvalidField() const;

    bool equalsColumnValue(const Record* other, const std::string& name) const;
    bool equalsValues(const Record* other) const;

private:
    const FieldSet* fields_;
    std::vector<Value> values_;
};

}  // namespace db
