// Keeping a pupil's painting on the web service: the bodies of a save, of
// the two kinds of update and of a delete (in the one painting request
// form), and the reading of the service's reply into what the pupil is told.
#pragma once

#include <string>

#include "painting/PaintingRequest.h"

namespace painting_saving {

// Share values of the editors' share question.
constexpr const char* kShared = "2";
constexpr const char* kNotShared = "0";
constexpr const char* kOwnPaintingType = "user_drawing";

// A new own painting.
std::string saveBody(const std::string& paintingText, const std::string& share);
// An update from the colouring editor: the data only.
std::string updateBody(const std::string& id, const std::string& paintingText);
// An update from the new-painting editor, which asks the share question again.
std::string updateBody(const std::string& id, const std::string& share, const std::string& paintingText);
// The delete request of the own painting view.
std::string deleteBody(const std::string& id);

enum class Outcome { NetworkProblem, ServerMaintenance, Accepted, Refused };

struct Reply {
    Outcome outcome = Outcome::NetworkProblem;
    // A save's new id; empty when the reply gave none.
    std::string id;
};

// A reply whose "status" is not "1", or whose "id" is there but not a plain
// number (it names the thumbnail file), is refused, never trusted.
Reply readReply(const painting_request::Reply& reply);

// The language-pack key of the message for a reply of a save or an update.
const char* messageKey(Outcome outcome, bool isSave);

}  // namespace painting_saving
