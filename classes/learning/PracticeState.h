// Where the pupil or teacher stands on the learning road: the loaded book,
// the chosen chapter, the running practice and its answers, and how the
// practice was reached. Plain globals of the main thread, read and assigned
// directly; each document is owned by its global (assigning copies).
#pragma once

#include <json/json.h>

extern Json::Value bookDocument;           // the whole current book
extern Json::Value chapterDocument;        // copy of the chosen chapter
extern Json::Value practiceDocument;       // copy of the running practice
extern Json::Value savedPracticeDocument;  // courseware page kept while a linked practice runs
extern Json::Value answersArray;           // answer records of the running practice

extern int currentChapter;   // 1-based
extern int currentSection;   // 1-based, within the chapter
extern int currentPractice;  // 1-based, within the section
extern int rightStreak;      // right answers in a row
extern int wrongTries;       // wrong tries on the current question
extern int PracticeMode;     // how the running practice was reached (PracticeModes below)

extern bool isCoursewarePage;  // the practice was opened from a dynamic courseware page
extern bool isInClass;         // the pupil is in a live class

// Values of PracticeMode.
enum PracticeModes {
    PRACTICE_MODE_BOOK = 0,
    PRACTICE_MODE_ASSIGNMENT = 1,
    PRACTICE_MODE_STAYING_COURSEWARE = 2,
    PRACTICE_MODE_OWN_COURSEWARE = 3,
    PRACTICE_MODE_COLLECTED_COURSEWARE = 4,
    PRACTICE_MODE_CLASSROOM_COURSEWARE = 5,
};

// Values of a practice's "template_id": the question template that runs it.
enum TemplateId {
    TEMPLATE_INPUT_TEXT = 1,             // InputTextLayer
    TEMPLATE_DRAG_TEXT = 2,              // DragTextLayer
    TEMPLATE_SELECT_TEXT = 3,            // SelectTextLayer
    TEMPLATE_DRAG_IMAGE = 4,             // DragImageLayer
    TEMPLATE_SELECT_IMAGE = 5,           // SelectImageLayer
    TEMPLATE_SELECT_VERTICAL_TEXT = 6,   // SelectVerticalTextLayer
    TEMPLATE_SELECT_VERTICAL_IMAGE = 7,  // SelectVerticalImageLayer
    TEMPLATE_DYNAMIC = 8,                // Tem_Dynamic
};
