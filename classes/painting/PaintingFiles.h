// Pictures the painting screens write beside the drawing table: thumbnails
// under "StepDraw/" and album pictures in the writable folder. The engine
// writes each to a temporary file beside it and renames it into place; a
// program ended in between leaves the temporary file, which these remove.
#pragma once

#include <string>

namespace painting_files {

// True for the name of a picture the engine was writing when the program
// ended: "<name>.png.tmp<pid>.png" or "<name>.jpg.tmp<pid>.jpg".
bool isInterruptedPictureWrite(const std::string& fileName);

// Removes such leftovers from "StepDraw/" and from the writable folder
// itself; how many went. Run at start, before anything is written.
int removeInterruptedPictureWrites(const std::string& writablePath);

}  // namespace painting_files
