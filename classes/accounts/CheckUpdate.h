// The pupil's start-up and resume check, installed as the director's
// notification node so that its dialogs float over whatever screen shows:
// signs the pupil in again in the background, compares this build with the
// versions the server reports, reconciles the pupil's book with the one the
// teacher assigned, offers a newer version of the stored book, and finally
// brings the assignments up to date and reminds the pupil of open work.
#pragma once

#include <memory>
#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "cocos-ext.h"

class ExerciseImageLoader;
class ReplyReader;
class SlicedStore;

// The decision of the version check: the oldest build the server still
// serves is tested first, so an overdue build never hears of a newer one.
enum class AppVersionVerdict { Current, NewVersion, Overdue };
AppVersionVerdict appVersionVerdict(int running, int serverVersion, int minVersion);

// True when the stored book (its "book_version" text) is older than the
// server's version text; both are read as decimal numbers at single
// precision, so "1.10" is 1.1 and older than "1.9".
bool isBookOlder(const std::string& storedVersion, const std::string& serverVersion);

// The download page for this device type: Android, the PC page for
// "windows", else the iOS page.
std::string downloadPageFor(const std::string& device);

class CheckUpdate : public cocos2d::CCLayer {
public:
    static constexpr int kTouchPriority = -278;
    // Tags of the checker's children.
    static constexpr int kTagVersionDialog = 0;
    static constexpr int kTagAssignedBookDialog = 3;
    static constexpr int kTagBookUpdateDialog = 0;
    static constexpr int kTagReminder = 0;
    static constexpr int kTagMessage = 0;
    // Tags inside a book dialog.
    static constexpr int kTagProgressBackground = 1;
    static constexpr int kTagProgressBar = 2;
    static constexpr int kTagBookUpdateMessage = 2;

    // Null unless a check is pending (checkUpdatePending); the caller
    // installs the result with CCDirector::setNotificationNode.
    static CheckUpdate* create();
    ~CheckUpdate() override;

    bool init() override;
    // Leaves the screen for good: every child and the touch barrier go.
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // The run, one step after another.
    void requestAutoLogin();
    void autoLoginOnFinished(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The sign-in's reply, once a worker has read it.
    void onAutoLoginRead(ReplyReader& read);
    void checkAppVersion();
    void showNewVersionDialog();
    void showVersionOverdueDialog();
    // The version dialog: its text (wrapped at wrapWidth when above 0), a
    // button that opens the download page and one back to the main menu.
    void showVersionDialog(const char* textKey, float wrapWidth, const char* downloadKey);
    void openDownloadPage(cocos2d::CCObject* sender);
    void backToMain(cocos2d::CCObject* sender);
    void checkAssignedBook();
    void keepCurrentBook(cocos2d::CCObject* sender);
    // Deliberate: a refused reply logs "CheckUpdate::%s(), line:%d, deallocing 0x%X", the program's own log line.
    void changeDefaultBookOnFinished(cocos2d::extension::CCHttpClient* client,
                                     cocos2d::extension::CCHttpResponse* response);
    // That reply, once a worker has read it.
    void onDefaultBookRead(ReplyReader& read);
    void checkBookVersion();
    // The stored book's version against the server's (book: the stored book
    // of path, null when it cannot be read).
    void compareBookVersion(const std::string& path, const Json::Value& book);
    void onUpdateBook(cocos2d::CCObject* sender);
    void downloadBook(cocos2d::CCObject* sender);
    void downloadBookOnFinished(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The book, once a worker has read it.
    void onBookRead(ReplyReader& read);
    void updateBookDownload(float dt);
    void saveFile();
    // The downloaded book is on disk (or could not be written): the user's
    // book and list entry follow it, and the chapter list opens.
    void onBookStored(int syllabus, int book, const Json::Value& stored);

    // The assignment synchronisation that ends every run that gets so far.
    void requestAssignments();
    void getAssignmentsOnFinished(cocos2d::extension::CCHttpClient* client,
                                  cocos2d::extension::CCHttpResponse* response);
    // Follows the reply from its reading through its pictures to its store.
    void followAssignments(float dt);
    void parseAssignments();
    // Deliberate: logs "aaaaaaaa" for each overdue assignment, the program's own log line.
    void removeOverdueAssignments(const std::string& timenow);
    void remindAssignments();
    void showTaskReminder();
    void openTaskList(cocos2d::CCObject* sender);

    // Read access for tests.
    const std::string& getServerBookId() const { return serverBookId; }
    const std::string& getServerSyllabusId() const { return serverSyllabusId; }
    const std::string& getServerBookTitle() const { return serverBookTitle; }
    const std::string& getDataVersion() const { return dataVersion; }
    int getServerAppVersion() const { return serverAppVersion; }
    int getMinAppVersion() const { return minAppVersion; }
    bool isUpdatingBook() const { return updatingBook; }
    bool hasTouchBarrier() const { return barrierRegistered; }
    // The dialog or reminder on show, or null.
    cocos2d::CCLayerColor* getDialog() const { return dialog; }
    ExerciseImageLoader* getImageLoader() const { return imageLoader; }
    // True once the run has reached the assignment synchronisation.
    bool reachedAssignments() const { return assignmentsRequested; }
    // True once the reminder check has run (whether or not it reminded).
    bool reachedReminderCheck() const { return reminderChecked; }
    // Keeps a "/get_assignments" reply as the reply handler does, for
    // parseAssignments without a service (benchmarks).
    void keepAssignmentsReply(const std::string& body) { assignmentsReply = body; }

private:
    // A reply belongs to this run only while no newer run is pending and
    // this checker is still the installed notification node.
    bool isCurrentRun() const;
    ExerciseImageLoader* loader();
    void endAssignments();
    // The black layer of a dialog with its picture, over everything of the
    // checker, and the touch barrier under its menu.
    cocos2d::CCLayerColor* openDialog(const char* background, int zOrder, int tag);
    cocos2d::CCMenuItemImage* addButton(cocos2d::CCMenu* menu, const char* normal, const char* pressed,
                                        const cocos2d::CCPoint& at, const char* captionKey, float captionSize,
                                        cocos2d::SEL_MenuHandler handler);
    // Takes the dialog and the barrier away while the checker stays on
    // screen, so that what follows (a message box, the synchronisation, the
    // reminder) still runs and takes touches.
    void closeDialog();
    void registerBarrier();
    void removeBarrier();

    std::string serverBookId;
    std::string serverSyllabusId;
    std::string serverBookTitle;
    std::shared_ptr<const std::string> downloadedBook;  // shared with the picture loader
    std::string dataVersion;
    bool updatingBook = false;
    int serverAppVersion = 0;
    int minAppVersion = 0;
    ExerciseImageLoader* imageLoader = nullptr;
    std::string assignmentsReply;
    SlicedStore* assignmentsStore = nullptr;  // retained while it is followed
    bool assignmentPicturesAsked = false;
    bool assignmentsWholeList = false;  // the request asked from the start

    cocos2d::CCLayerColor* dialog = nullptr;          // child while shown
    cocos2d::CCProgressTimer* progressBar = nullptr;  // inside the dialog while a download runs
    bool barrierRegistered = false;
    bool assignmentsRequested = false;
    bool reminderChecked = false;
};
