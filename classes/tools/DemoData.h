// A worked demonstration: lines drawn on a 2048 x 1536 canvas, kept as the
// JSON document that the web service stores, plus a display copy holding the
// evenly spaced points a replay stamps. The player reads one (read-only),
// the recorder writes one and uploads its compact text.
#pragma once

#include <string>

#include <json/json.h>

class DemoData {
public:
    explicit DemoData(bool readOnly);
    DemoData(const std::string& text, bool readOnly);
    DemoData(const Json::Value& value, bool readOnly);
    DemoData(const char* text, bool readOnly) : DemoData(std::string(text ? text : ""), readOnly) {}

    bool setJson(const std::string& text);
    bool setJson(const Json::Value& value);
    bool setJson(const char* text) { return setJson(std::string(text ? text : "")); }
    bool clearDocument();

    // The stored form: compact, members sorted, one line feed at the end.
    std::string toCompactString() const;
    std::string toStyledString() const;

    int getWidth() const;
    int getHeight() const;
    int getMaxOffsetX() const;
    int getMaxOffsetY() const;
    int getCountSteps() const;
    int getTotalWidth() const;
    int getTotalHeight() const;

    int getLineCount() const;
    int getLineType(int i) const;
    int getLineStep(int i) const;
    int getLineOffsetX(int i) const;
    int getLineOffsetY(int i) const;
    std::string getLineText(int i) const;
    int getPointCount(int i) const;
    int getPointX(int i, int k) const;
    int getPointY(int i, int k) const;
    int getDisplayPointCount(int i) const;
    int getDisplayPointX(int i, int k) const;
    int getDisplayPointY(int i, int k) const;

    bool setWidth(int width);
    bool setHeight(int height);
    bool addLine(int type, const std::string& text, int offsetX, int offsetY);
    bool setLineText(int i, const std::string& text);
    bool setLineStep(int i, int step);
    bool removeLine(int i);
    bool removeLastLine();
    bool addPoint(int i, int x, int y);
    bool addPointToLastLine(int x, int y);
    bool addDisplayPoint(int i, int x, int y);
    bool addDisplayPointToLastLine(int x, int y);
    bool recompute();
    bool rebuildDisplayCopy();
    bool clearLines();

    bool isReadOnly() const { return readOnly_; }
    const Json::Value& document() const { return document_; }

private:
    // Deliberate: logs "The data can only to read !", the program's own log line.
    bool refused() const;
    void load(const Json::Value& value);
    // The document as an object, made one when it is not (a writable
    // document that was handed an array or a number).
    Json::Value& documentObject();
    Json::Value& lineObject(Json::Value& lines, int i);

    Json::Value document_;
    Json::Value display_;
    bool readOnly_ = false;
};
