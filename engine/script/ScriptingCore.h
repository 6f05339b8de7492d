#pragma once
// The script host: one SpiderMonkey runtime for the whole program, used only
// from the main thread. A reset drops the global object with everything
// scripts made and builds a new one, re-running every registration callback,
// so every script starts from a clean global with the same natives and
// bindings.
#include <jsapi.h>
#include <js/CallArgs.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/CCScriptSupport.h"
#include "script/ScriptTimeShare.h"

namespace cocos2d {
class CCNode;
class CCObject;
}  // namespace cocos2d

// A registration callback: defines classes and functions on the new global.
typedef void (*sc_register_sth)(JSContext* cx, JS::HandleObject global);

class ScriptingCore : public cocos2d::CCScriptEngineProtocol {
public:
    static ScriptingCore* getInstance();

    // Registration callbacks run, in the order added, at every start and reset.
    void addRegisterCallback(sc_register_sth callback);
    void start();
    // Tears the runtime down and starts it again: script state is lost, the
    // natives and bindings exist again.
    void reset();
    // Tears the runtime down without starting it again.
    void cleanup();
    bool isStarted() const { return m_cx != nullptr; }

    // Runs a script file found through the engine's search paths. Errors are
    // logged; returns false on any error or when the file is missing.
    bool runScript(const char* path);
    // Evaluates a text in the global object. outVal, when given, receives the
    // completion value converted to a string.
    bool evalString(const char* text, std::string* outVal = nullptr, const char* filename = nullptr);

    JSContext* getGlobalContext() const { return m_cx; }
    JSObject* getGlobalObject() const;
    // Counts starts and resets; objects that hold script state remember the
    // generation they belong to and drop their work once it changed.
    unsigned int generation() const { return m_generation; }

    // Scripts come from the web service and are not trusted: one that runs
    // longer than the run-time limit without returning, or makes the script
    // heap grow past the heap limit, is stopped. A stopped runtime runs nothing
    // more (evaluations, kept callbacks and replies do nothing and fail) until
    // the next reset() or start().
    //
    // Time limits count the scripts' own CPU time (see setCpuClock), so that a
    // busy or slow machine, or a wait on storage, does not trip them. The
    // run-time limit is on a run's own CPU time; a run that has not returned
    // after kRunWallFactor times the limit by the clock is stopped too, so that
    // a script waiting in a loop (on storage, say) cannot hold the program for
    // ever either.
    //
    // Runs that each return in time can still take the program over: a frame
    // handler or timer that runs long on every call, or on every few, leaves a
    // frame or two a second. So scripts are also stopped (TimeShare) when their
    // runs took more than 100 ms of their own time per frame for about two
    // seconds, when freezes of more than half a second came back so soon
    // after a first one that they held the program longer than they left it
    // between them, or when long frames one after another together took
    // longer than the run-time limit (ScriptTimeShare). A page's slow start,
    // in one run or in a few frames, and a few slow taps are no stop.
    enum class StopReason { None, TimeLimit, MemoryLimit, TimeShare };
    static constexpr std::chrono::milliseconds kDefaultRunTimeLimit{2000};
    static constexpr int kRunWallFactor = 5;
    static constexpr size_t kDefaultHeapLimitBytes = size_t(64) << 20;
    void setRunTimeLimit(std::chrono::milliseconds limit);
    void setHeapLimit(size_t bytes);
    std::chrono::milliseconds runTimeLimit() const { return m_runTimeLimit; }
    size_t heapLimit() const { return m_heapLimit; }
    StopReason stopReason() const { return m_stop; }
    bool isStopped() const { return m_stop != StopReason::None; }
    // Where the scripts' own CPU time is read: by default the CPU clock of
    // the thread that runs them (the main thread's CLOCK_THREAD_CPUTIME_ID),
    // which stands still while the thread waits on I/O or for the processor.
    // Tests install a clock they drive; an empty one brings the thread's own
    // back. The watchdog reads the clock from its own thread, so it must be
    // safe to call from any thread.
    using CpuClock = std::function<std::chrono::nanoseconds()>;
    void setCpuClock(CpuClock clock);
    // Where a run's time by the clock is read for the share rule (how much
    // of the frames' time the scripts left the program): by default the
    // steady clock. Tests that drive the CPU clock drive this one with it; an
    // empty one brings the steady clock back.
    void setWallClock(CpuClock clock);
    // What the script heap holds now: the collector's heap plus what the
    // program allocated since the runtime was last reset (arrays, strings and
    // buffers of scripts live there).
    size_t scriptHeapBytes() const;

    // Marks native code that calls into scripts (a reply handler, a timer):
    // the run counts against the limits, and nothing runs once the runtime is
    // stopped. Nested scopes share the outermost one's clock.
    class RunScope {
    public:
        explicit RunScope(ScriptingCore* core);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;
        // False when the runtime is stopped (or gone): call nothing.
        bool allowed() const { return m_allowed; }

    private:
        ScriptingCore* m_core;
        bool m_allowed;
    };

    // Defines a native function on obj (arity and flags as given).
    static bool defineNativeFunction(JSContext* cx, JS::HandleObject obj, const char* name, JSNative fn,
                                     unsigned nargs = 0, unsigned attrs = 0);
    // Logs the pending exception (file, line, message) and clears it.
    void reportPendingException(JSContext* cx);

    // Script callbacks kept alive for native code (actions, timers). The handle
    // is only valid within the runtime generation that made it.
    struct CallbackHandle {
        unsigned int generation = 0;
        unsigned int id = 0;
    };
    CallbackHandle keepCallback(JS::HandleValue fn, JS::HandleValue thisObj);
    void dropCallback(const CallbackHandle& handle);
    // Calls the kept callback with the given arguments; false when it is gone
    // (dropped, or from an earlier runtime) or when it threw (logged).
    bool invokeCallback(const CallbackHandle& handle, const JS::HandleValueArray& args);
    // The kept function and its this object; false when the handle is gone.
    bool callbackParts(const CallbackHandle& handle, JS::MutableHandleValue fn, JS::MutableHandleValue thisObj) const;

    // Hooks run just before the runtime is torn down (reset, cleanup), so that
    // bindings can release native objects and stop timers.
    void addTeardownHook(std::function<void()> hook);

    // The script object of a native object: one per object per runtime, made on
    // the first request. makeProxy creates it when missing.
    JSObject* findProxy(cocos2d::CCObject* object) const;
    void rememberProxy(cocos2d::CCObject* object, JSObject* proxy);
    // Notification from the engine that a native object is being destroyed: its
    // proxy becomes inert.
    void removeScriptObjectByCCObject(cocos2d::CCObject* pObj) override;
    size_t proxyCount() const { return m_proxies.size(); }

    // CCScriptEngineProtocol
    cocos2d::ccScriptType getScriptType() override { return cocos2d::kScriptTypeJavascript; }
    int executeString(const char* codes) override { return evalString(codes) ? 0 : 1; }
    int executeScriptFile(const char* filename) override { return runScript(filename) ? 0 : 1; }

    ~ScriptingCore() override;

private:
    ScriptingCore();
    void createRuntime();
    bool createGlobal();
    void dropRuntimeState();
    void destroyRuntime();
    void buryTheDead();
    bool evaluate(const char* text, size_t length, const char* filename, std::string* outVal);
    void beginRun();
    void endRun();
    std::chrono::nanoseconds wallNow() const;
    void stop(StopReason reason);
    bool overHeapLimit();
    static bool onInterrupt(JSContext* cx);
    static void onOutOfMemory(JSContext* cx, void* data);
    static void onCollected(JSContext* cx, JSGCStatus status, JS::GCReason reason, void* data);
    void startWatchdog();
    void stopWatchdog();

    JSContext* m_cx = nullptr;
    std::unique_ptr<JS::PersistentRootedObject> m_global;
    std::vector<sc_register_sth> m_registrations;
    std::vector<std::function<void()>> m_teardownHooks;
    unsigned int m_generation = 0;

    struct KeptCallback {
        std::unique_ptr<JS::PersistentRootedValue> fn;
        std::unique_ptr<JS::PersistentRootedValue> thisObj;
    };
    std::map<unsigned int, KeptCallback> m_callbacks;
    unsigned int m_nextCallbackId = 1;

    std::unordered_map<cocos2d::CCObject*, std::unique_ptr<JS::PersistentRootedObject>> m_proxies;
    // Roots released while the collector was finalizing, freed later.
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> m_graveyard;
    std::vector<std::unique_ptr<JS::PersistentRootedValue>> m_valueGraveyard;

    std::chrono::milliseconds m_runTimeLimit = kDefaultRunTimeLimit;
    CpuClock m_cpuClock;
    // The scripts' CPU time when the outermost run began.
    std::chrono::nanoseconds m_runCpuStart{0};
    CpuClock m_wallClock;
    std::chrono::nanoseconds m_runWallStart{0};
    ScriptTimeShare m_timeShare;
    ScriptTimeShare::Verdict m_shareVerdict = ScriptTimeShare::Verdict::Fine;
    size_t m_heapLimit = kDefaultHeapLimitBytes;
    StopReason m_stop = StopReason::None;
    int m_runDepth = 0;
    std::chrono::steady_clock::time_point m_lastHeapCheck;
    // The program's allocated bytes when the current global was made.
    size_t m_mallocBaseline = 0;
    class Watchdog;
    std::unique_ptr<Watchdog> m_watchdog;
};
