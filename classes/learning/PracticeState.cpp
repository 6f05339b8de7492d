/*
 * Defines the shared learning globals: documents start as JSON null, and positions at 0, below
 * their 1-based range.
 */
#include "PracticeState.h"

Json::Value bookDocument;
Json::Value chapterDocument;
Json::Value practiceDocument;
Json::Value savedPracticeDocument;
Json::Value answersArray;

int currentChapter = 0;
int currentSection = 0;
int currentPractice = 0;
int rightStreak = 0;
int wrongTries = 0;
int PracticeMode = 0;

bool isCoursewarePage = false;
bool isInClass = false;
