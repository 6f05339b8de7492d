// Keeping a pupil's painting on the web service: the form bodies of a save
// and of the two kinds of update, the reading of the service's reply into
// what the pupil is told, and the names of the files a saved painting leaves.
#pragma once

#include <string>

namespace painting_saving {

// Share values of the editors' share question.
constexpr const char* kShared = "2";
constexpr const char* kNotShared = "0";
constexpr const char* kOwnPaintingType = "user_drawing";
// Thumbnails of saved paintings, under the writable folder.
constexpr int kThumbnailWidth = 260;
constexpr int kThumbnailHeight = 195;

// A new own painting.
std::string saveBody(const std::string& userId, const std::string& key, const std::string& paintingText,
                     const std::string& share);
// An update from the colouring editor: the data only.
std::string updateBody(const std::string& userId, const std::string& key, const std::string& id,
                       const std::string& paintingText);
// An update from the new-painting editor, which asks the share question again.
std::string updateBody(const std::string& userId, const std::string& key, const std::string& id,
                       const std::string& share, const std::string& paintingText);
// The delete request of the own painting view.
std::string deleteBody(const std::string& userId, const std::string& key, const std::string& id);

enum class Outcome { NetworkProblem, ServerMaintenance, Accepted, Refused };

struct Reply {
    Outcome outcome = Outcome::NetworkProblem;
    // A save's new id; empty when the reply gave none.
    std::string id;
};

// Reads a reply of the painting requests. A reply whose "status" or "id" is
// not what the service sends (another kind, an id that is not a number) is
// refused, never trusted.
Reply readReply(bool transferSucceeded, const std::string& body);

// The language-pack key of the message for a reply of a save or an update.
const char* messageKey(Outcome outcome, bool isSave);

// "StepDraw/<id>.png", relative to the writable folder.
std::string thumbnailPath(const std::string& id);

}  // namespace painting_saving
