// The play-house keeps its whole state in JSON documents in the writable
// folder's "playhouseJSON/": one `RoomDocument` per room, the hub document
// `HomeViewDocument` ("ph_homeview.json"), the adoption document and the
// supermarket catalogue. Each owner reads a document whole and writes it
// whole; the program ships first-use copies laid out for a 1366-wide screen,
// which the first press of the play-house button shifts onto the current
// screen and installs.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

namespace playhouse {

// The folder of the installed documents: the writable path + "playhouseJSON".
std::string documentFolder();
// The full path of an installed document: documentFolder() + "/" + name.
std::string documentPath(const std::string& fileName);

// Reads a document from a full path. False (and `doc` null) when the file is
// missing, unreadable or not JSON.
bool readDocument(const std::string& fullPath, Json::Value& doc);
// The styled text every play-house writer produces (one member per line).
std::string styledText(const Json::Value& doc);
// Writes the styled text atomically (a temporary file renamed into place):
// a reader sees the old or the new document, never a torn one. False when
// it cannot be written; nothing is reported to the pupil.
bool writeDocument(const std::string& fullPath, const Json::Value& doc);

// A room's document: an object of optional lists of entries.
namespace RoomDocument {
// The seven lists of pictures, in the order the shift visits them.
extern const char* const kPictureLists[7];
bool read(const std::string& fullPath, Json::Value& doc);
bool write(const std::string& fullPath, const Json::Value& doc);
}  // namespace RoomDocument

// The hub document: "houses" (seven, in house-index order) and
// "temporaryThings" (the storage).
namespace HomeViewDocument {
extern const char* const kFileName;  // "ph_homeview.json"
// Reads the installed hub document; false (and `doc` null) when it is
// missing or damaged.
bool read(Json::Value& doc);
bool write(const Json::Value& doc);
}  // namespace HomeViewDocument

// The adoption catalogue.
extern const char* const kAdoptFileName;  // "ph_adopt.json"

// The ten installed files, in install order.
// Deliberate: "ph_bashroom.json" (the bathroom) and "ph_abovestairs.json" are the system's own file names.
const std::vector<std::string>& installedFileNames();
// The room file that decides whether the install has run.
extern const char* const kParlourFileName;  // "ph_parlour.json"

// Shifts the x values of a first-use document's top-level positions, surface
// quads and lines, hang points, house areas and special areas by −margin.
// Other values (y, heights, anchors, fractions, group member points, stored
// things, nested lists of the adoption document and the catalogue) are left
// alone. Entries that are not objects, and members that are neither arrays
// nor missing, are left as they are.
void shiftDocument(Json::Value& doc, float margin);
// The text of a first-use document shifted by −`sideMarginX`, styled.
// `ok` (when given) is false when the text is not JSON; the result is then
// the styled form of null.
std::string adaptPlayHouseRoomFile(const std::string& text, bool* ok = nullptr);

// The first-use install. Every resource copy is read and adapted before any
// file is written; when one cannot be read or parsed nothing is written, so
// the next press tries again. The files are written atomically in install
// order with the parlour file, which marks the install as done, last.
// `resourcePathFor` maps a bare name to the resource copy's full path (the
// engine's search-path lookup in the program; tests point it elsewhere).
// True when every file was written.
struct InstallReport {
    bool ok = false;
    std::vector<std::string> written;  // file names, in the order written
    std::string failedName;            // the resource or target that stopped it
};
InstallReport installDocuments(const std::string& folder, float margin,
                               std::string (*resourcePathFor)(const std::string& name) = nullptr);
// Whether the installed parlour file exists (the install has run).
bool isInstalled();
// Installs with the program's resources and `sideMarginX` when the parlour
// file is missing. True when the documents are in place afterwards.
bool installIfNeeded();

// Purchases (the market's goods, the adoption shop's pets). Each entry of
// the goods' lists carries the purchase's id in "purchase", so that a start
// after the program ended between the goods' write and the payment finds
// out whether the goods were written.
// `goods` with every entry of its room lists marked with purchase `id`
// (unchanged when `id` is empty).
Json::Value markedWithPurchase(const Json::Value& goods, const std::string& id);
// Whether any installed document holds an entry marked with purchase `id`.
bool purchaseDelivered(const std::string& id);
// What a start does for a purchase the last run left unpaid: whether its
// goods were delivered, and when they were, the writes that follow the
// goods' own are completed. An adoption writes the pet into the parlour,
// then marks it adopted in the catalogue; a run that ended between the two
// left the pet in the house and still offered by the shop, so the catalogue
// follows the house: it marks as many of that pet adopted as the house holds
// adopted ones.
bool completeDelivery(const std::string& id);

// Whether a file name in the document folder is what an interrupted write
// left: a document's name ending in ".json", then ".tmp" and the writer's
// process id.
bool isInterruptedWrite(const std::string& fileName);
// Removes such leftovers from `folder` (the document folder); returns how
// many were removed. Called at start, before anything writes a document.
int removeInterruptedWrites(const std::string& folder);

// Tests: called at the named points between the writes of a purchase; a test
// makes it throw to stand for the program ending there.
extern void (*killPoint)(const char* where);

}  // namespace playhouse
