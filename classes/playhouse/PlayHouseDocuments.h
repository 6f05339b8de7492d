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

// Moves of a thing between two documents (a room and the storage). A move is
// three writes: the source with the thing's entries marked as leaving
// ("movingOut": the move's id), the destination with them marked as arrived
// ("movedIn": the same id), then the source without them. A run that ends
// after the first write leaves a mark that nothing answers, and the thing
// stays where it was; one that ends after the second leaves the thing in
// both, and the next start drops the leaving copy, since the destination holds
// the same thing arrived by that move.
// Documents without these marks (written before moves carried them) load
// and behave as they always did.
extern const char* const kMovingOutKey;  // "movingOut"
extern const char* const kMovedInKey;    // "movedIn"
// An id no other move of this or any other run has.
std::string newMoveId();
// `entry` as it arrives by move `id`: marked with it, and without the mark of
// a move that took it out of another document.
void markArrived(Json::Value& entry, const std::string& id);
// The room as it is written while a thing leaves it by move `id`: the entries
// marked for removal ("del": 1) stay, marked as leaving instead.
Json::Value markLeaving(Json::Value room, const std::string& id);
// The first two writes of a move: `leaving` (the source with the thing marked
// as leaving) to `sourcePath`, then `arrived` (the destination with the thing)
// to `destinationPath`. True when both were written: the caller then writes
// the source without the thing. False when either failed: the thing stays in
// the source, and the caller writes the source as it was, which takes the
// mark away again.
bool writeMove(const std::string& sourcePath, const Json::Value& leaving, const std::string& destinationPath,
               const Json::Value& arrived);
// Settles the moves an ended run left in `docs` (the house's documents; a
// null one could not be read). A leaving copy is dropped only where another
// document holds the same thing arrived by the same move, as the writers put
// it there: a room's entry leaving for the storage needs a stored thing marked
// with the move whose list of that kind holds the entry; a stored thing
// leaving for a room needs one other document whose lists hold every entry of
// it, each marked with the move. The same thing is the entry without its place
// ("pos", "zorder", a shelf's "points", "line" and "height") and its marks,
// with the link ids a room renumbers counted by their place in the group. An
// arrived copy answers for one leaving copy. Anything else marked as leaving
// is kept and logged (under `names`, when given); its mark is taken away when
// `clearUnanswered` (the thing stays where it is); the start does that only
// when it could read every document, since the arrival may be in the one it
// could not. Returns, per document, whether it changed.
std::vector<bool> settleMoves(std::vector<Json::Value>& docs, bool clearUnanswered,
                              const std::vector<std::string>& names = {});
// The house's installed documents: the seven rooms and the hub.
const std::vector<std::string>& houseFileNames();
// What the start does before anything writes a document: settles the moves
// an ended run left in the house's documents and writes those that changed;
// then the adoption catalogue follows the house, whatever became of the
// purchases: every pet marks as many of its catalogue entries adopted as the
// house holds bought ones.
void settleHouseAtStart();

// Whether a file name in the document folder is what an interrupted write
// left: a document's name ending in ".json", then ".tmp" and the writer's
// process id.
bool isInterruptedWrite(const std::string& fileName);
// Removes such leftovers from `folder` (the document folder); returns how
// many were removed. Called at start, before anything writes a document.
int removeInterruptedWrites(const std::string& folder);

// Tests: called at the named points between the writes of a purchase ("parlour
// written", "goods written") and of a move ("thing leaving", "thing arrived");
// a test makes it throw to stand for the program ending there.
extern void (*killPoint)(const char* where);

}  // namespace playhouse
