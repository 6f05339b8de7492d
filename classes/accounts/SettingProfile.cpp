// The settings screen's saving: the profile and the class row, their
// requests and what their replies change.
#include "accounts/Setting.h"

#include "accounts/AccountsCommon.h"
#include "app/ForbidTouchLayer.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MyTextField.h"
#include "app/ReplyReader.h"
#include "app/Tools_SelectScroll.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "network/UrlEncode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
// Whether the service took a save: the request went through (`read` is its
// reply, read on a worker; null when the transfer failed) and its reply says
// so.
bool saveAccepted(ReplyReader* read, const char* transportFailureLog)
{
    // A null read means the transfer itself failed, so there is no reply to examine. The caller's
    // own text is logged here, which tells a failed profile save from a failed class change.
    if (!read) {
        CCLog("%s", transportFailureLog);
        return false;
    }
    // A reply without a "status" counts as a refusal, so an unexpected body never changes the
    // stored profile or class.
    if (!settings::replyStatusTrue(read->reply())) {
        CCLog("save failed");
        return false;
    }
    return true;
}
}  // namespace

// The tag allows one blocker at a time, so a second call adds nothing. The waiting sprite is a
// child of the blocker and goes away with it.
void Setting::addRequestBlocker()
{
    if (getChildByTag(kTagRequestBlocker)) return;
    ForbidTouchLayer* blocker = ForbidTouchLayer::create();
    blocker->setOpacity(150);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(screenCenter);
    blocker->addChild(waiting);
    addChild(blocker, 9, kTagRequestBlocker);
}

void Setting::removeRequestBlocker()
{
    // The blocker can already be gone: a tap on it removes it together with a panel tagged
    // PANEL_TAG.
    if (getChildByTag(kTagRequestBlocker)) removeChildByTag(kTagRequestBlocker, true);
}

// Checks the pending profile before anything is sent; a failed check only shows its message and
// leaves the fields as typed. Otherwise the request goes out, the blocker covers the screen, and
// onSaveReply and onSaveRead finish the work.
void Setting::onSave(CCObject*)
{
    update(0);  // the request carries what the fields hold now
    const bool guest = isGuest();
    const std::string failure = settings::profileCheckFailure(pendingProfile, guest);
    if (!failure.empty()) {
        accounts::showMessageKey(failure, this);
        return;
    }
    const std::string text = settings::profileRequestText(pendingProfile, guest, currentUserId, sessionKey);
    CCHttpRequest* request = new CCHttpRequest();
    // A guest's values travel in the query of a GET to its own address; a registered user's go in
    // the body of a POST. Both use the same text from profileRequestText.
    if (guest) {
        request->setUrl((API_BASE_URL + "/guestupdate?" + text).c_str());
        request->setRequestType(CCHttpRequest::kHttpGet);
    } else {
        request->setUrl(URL_USER_UPDATE.c_str());
        request->setRequestType(CCHttpRequest::kHttpPost);
        request->setRequestData(text.data(), static_cast<unsigned>(text.size()));
    }
    request->setTag("Save data");
    request->setResponseCallback(this, httpresponse_selector(Setting::onSaveReply));
    CCHttpClient::getInstance()->send(request);
    // Drops the reference that new gave; the client holds its own while the request is under way.
    request->release();
    addRequestBlocker();
}

// Puts the last accepted values back after a refused save. Each control is looked up by tag and
// skipped when the screen does not have it.
void Setting::restoreFields()
{
    if (MyTextField* f = field(kTagFirstRow)) f->setString(nickName);
    if (MyTextField* f = field(kTagFirstName)) f->setString(firstName);
    if (MyTextField* f = field(kTagLastName)) f->setString(lastName);
    if (Tools_SelectScroll* years = yearPicker()) years->setValue(textToIntClamped(birthYear));
    if (MyTextField* f = field(kTagLoginName)) f->setString(loginName);
    if (MyTextField* f = field(kTagPassword)) f->setString(loginPassword);
    avatarId = currentAvatarId;
    showAvatar();
}

// The handler passed here runs for a failed transfer too, with a null reader, so onSaveRead can
// still restore the fields and lift the blocker.
void Setting::onSaveReply(CCHttpClient*, CCHttpResponse* response)
{
    CCLog("save data");
    if (!getParent()) return;  // the screen was left meanwhile
    // Read on a worker: a reply of megabytes does not stop the screen, which
    // waits behind its blocker until it is read.
    ReplyReader::readThenKeeping(response, this, [this](ReplyReader* read) { onSaveRead(read); });
}

// Takes the pending profile over into the globals and the stored user list when the save was
// accepted, or restores the fields when it was not. The parent is tested again because the screen
// may have been left while the worker was reading.
void Setting::onSaveRead(ReplyReader* read)
{
    if (!getParent()) return;
    const bool success = saveAccepted(read, "save failed");
    const std::string message = read ? accounts::cappedReplyText(read->reply(), "message") : std::string();
    if (message == "username has been used") accounts::showMessageKey("username_used", this);
    if (message == "email is not format") accounts::showMessageKey("email_error_format", this);

    if (success) {
        CCLog("save success");
        // Asked once, before the globals below change, so that all later branches act on the same
        // answer.
        const bool guest = isGuest();
        const Json::Value p = pendingProfile;
        firstName = p["firstname"].asString();
        lastName = p["lastname"].asString();
        birthYear = p["birthyear"].asString();
        loginName = p["loginname"].asString();
        loginPassword = p["password"].asString();
        // From here on this is the picture restoreFields goes back to after a refused save.
        currentAvatarId = avatarId;
        const std::string firstRow = p["nickname"].asString();
        if (guest) {
            parentEmail = firstRow;
            // Stored only once the server took it: a refused address is no
            // parent's e-mail.
            Utils::base_string_encode("e-mail", parentEmail);
        } else {
            nickName = firstRow;
        }
        Json::Value list = Utils::readUserList();
        // "current_user" counts from 1, and a missing key reads as 0. A stored 3 gives index 2 and
        // needs at least three entries; a missing one gives -1, fails the range test and leaves
        // the list alone.
        const int index = Utils::base_int_decode("current_user", 0) - 1;
        if (index >= 0 && index < static_cast<int>(list.size()) && list[index].isObject()) {
            Json::Value& e = list[index];
            e["name"] = loginName;
            e["password"] = loginPassword;
            e["first_name"] = firstName;
            e["last_name"] = lastName;
            e["image_id"] = currentAvatarId;
            if (guest)
                e["e-mail"] = parentEmail;
            else
                e["nick_name"] = nickName;
            e["birth_year"] = birthYear;
            // The entry was changed in a local copy of the list, so the whole list has to be
            // written back.
            Utils::base_json_encode(list, "setting");
        } else {
            CCLog("Setting: no current user entry %d to update", index + 1);
            CCUserDefault::sharedUserDefault()->flush();
        }
        if (guest) {
            // The pupil is registered now: the first row turns into the
            // nickname row, which matches the stored state again.
            if (firstRowCaption) firstRowCaption->setString(LanguagePack::getStringForKey("Nickname").c_str());
            if (MyTextField* f = field(kTagFirstRow)) f->setString(nickName);
        }
    } else {
        restoreFields();
    }
    removeRequestBlocker();
    update(0);
}

// The toggle advances its index before it calls this handler. Index 1 therefore means the tap has
// just opened editing, and index 0 that the typed id is to be sent.
void Setting::onClassButton(CCObject*)
{
    CCMenuItemToggle* toggle = classToggle();
    MyTextField* classField = field(kTagClassField);
    if (!toggle || !classField) return;
    if (isGuest()) {
        // The tap has already moved the toggle, so its index is set again from the text: 1 while
        // the field differs from className, 0 when it shows it.
        toggle->setSelectedIndex(classField->getString() != className ? 1 : 0);
        accounts::showMessageKey("emailNull", this);
        return;
    }
    if (toggle->getSelectedIndex() == 1) {
        classField->setString("");
        toggle->setSelectedIndex(1);
        classField->editRequested = true;
        classField->attachWithIME();
        return;
    }
    // Percent-encoding keeps typed text in one piece: "a&b" goes out as a%26b instead of starting
    // a new parameter.
    const std::string text =
        formBody({{"user_id", currentUserId}, {"key", sessionKey}, {"class_uid", classField->getString()}},
                 ValueEncoding::Query);
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(URL_UPDATE_CLASS.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setRequestData(text.data(), static_cast<unsigned>(text.size()));
    request->setTag("Change classUid data");
    request->setResponseCallback(this, httpresponse_selector(Setting::onClassReply));
    CCHttpClient::getInstance()->send(request);
    request->release();
    addRequestBlocker();
}

void Setting::onClassReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!getParent()) return;
    // Read on a worker, as the profile's save.
    ReplyReader::readThenKeeping(response, this, [this](ReplyReader* read) { onClassRead(read); });
}

// On success the field changes from the typed id to the class name in the reply; on refusal it
// returns to the previous name. Either way the edit request ends.
void Setting::onClassRead(ReplyReader* read)
{
    if (!getParent()) return;
    MyTextField* classField = field(kTagClassField);
    const bool success = saveAccepted(read, "connect failed");
    const Json::Value none;
    // An empty value stands in for the reply of a failed transfer, so the lookup below needs no
    // null test. It is declared outside the expression because the reference must not outlive it.
    const Json::Value& reply = read ? read->reply() : none;
    if (accounts::cappedReplyText(reply, "message") == "uid not exist") accounts::showMessageKey("classuid_erro", this);
    if (success && classField) {
        CCLog("save success");
        // The typed id has to be read before setString below replaces it with the class name.
        classUid = settings::capText(classField->getString(), settings::kMaxReplyText);
        className = settings::capText(accounts::cappedReplyText(reply, "class_name"), settings::kMaxReplyText);
        classField->setString(className);
        classField->editRequested = false;
        Json::Value list = Utils::readUserList();
        const int index = Utils::base_int_decode("current_user", 0) - 1;
        // The same index rule as in onSaveRead. Without a matching entry the list is skipped, but
        // the separate class keys are still stored.
        if (index >= 0 && index < static_cast<int>(list.size()) && list[index].isObject()) {
            list[index]["class_uid"] = classUid;
            list[index]["class_name"] = className;
            Utils::base_json_encode(list, "setting");
        }
        // The separate class keys follow, so no screen reads an old class.
        Utils::base_string_encode("class_uid", classUid);
        Utils::base_string_encode("class_name", className);
        CCUserDefault::sharedUserDefault()->flush();
    } else if (classField) {
        classField->setString(className);
        classField->editRequested = false;
    }
    // Outside both branches, so the blocker is lifted even when the class field is missing.
    removeRequestBlocker();
}
