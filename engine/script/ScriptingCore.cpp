#include "script/ScriptingCore.h"

#include <js/BuildId.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/GCAPI.h>
#include <js/HelperThreadAPI.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/CallAndConstruct.h>
#include <js/Interrupt.h>
#include <js/MemoryCallbacks.h>

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMIKO_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NUMIKO_ASAN_ALLOCATOR 1
#endif
#ifdef NUMIKO_ASAN_ALLOCATOR
// The sanitizer's allocator keeps its own count (declared here: not every
// compiler ships the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

#include "script/js_bindings_core.h"
#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps};

// Dropped globals are collected at a reset once the collector's heap passes
// this, or once the program holds this much more than when the dropped
// global was made.
const uint32_t kCollectAboveBytes = 12u << 20;
const size_t kCollectAboveMallocBytes = size_t(16) << 20;

// How often a running script is interrupted to look at its memory, and the
// least time between two looks after short runs (each is a walk over the
// allocator's lists).
const std::chrono::milliseconds kMemoryPollInterval{50};

// Bytes the program has allocated and not freed (the allocator's own count;
// under AddressSanitizer, the sanitizer's allocator).
size_t allocatedBytes()
{
#ifdef NUMIKO_ASAN_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The CPU clock of the calling thread, readable from any thread: the
// watchdog reads the main thread's while a script runs there.
ScriptingCore::CpuClock callingThreadCpuClock()
{
    clockid_t id;
    if (pthread_getcpuclockid(pthread_self(), &id) != 0) {
        // Never on Linux; the clock is the soundest stand-in (it counts
        // waits too, so a loaded machine may stop scripts sooner).
        return [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    }
    return [id] {
        timespec now{};
        clock_gettime(id, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
}

double inSeconds(std::chrono::nanoseconds t) { return std::chrono::duration<double>(t).count(); }

// Compiled self-hosted code from the first context, reused by every later one:
// it cuts a reset from about 10 ms to under 4 ms.
std::vector<uint8_t>& selfHostedCache()
{
    static std::vector<uint8_t> cache;
    return cache;
}

bool writeSelfHostedCache(JSContext*, JS::SelfHostedCache data)
{
    selfHostedCache().assign(data.begin(), data.end());
    return true;
}

bool buildId(JS::BuildIdCharVector* id)
{
    static const char kId[] = "numiko-mozjs-102";
    return id->append(kId, sizeof(kId) - 1);
}

// The script engine's background work (parallel marking and sweeping,
// off-thread compiles) runs on a small pool of our own instead of one helper
// thread per core: the engine would otherwise start a thread for every core at
// start-up, each with its own stack and malloc arena, though the pages' short
// scripts rarely give them work. Threads start at the first task, at most
// kHelperThreads of them, and then wait for more.
class ScriptHelperPool {
public:
    static constexpr size_t kHelperThreads = 2;
    static constexpr size_t kStackBytes = 2u << 20;

    static ScriptHelperPool& instance()
    {
        // Never destroyed: its threads may still be waiting while the process
        // exits.
        static ScriptHelperPool* pool = new ScriptHelperPool();
        return *pool;
    }

    static void dispatch(JS::DispatchReason) { instance().addTask(); }

    size_t threadCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    void addTask()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
        if (m_idle == 0 && m_threads < kHelperThreads && startThread()) ++m_threads;
        m_wake.notify_one();
    }

    bool startThread()
    {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) return false;
        pthread_attr_setstacksize(&attr, kStackBytes);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        const bool ok = pthread_create(&thread, &attr, &ScriptHelperPool::threadMain, this) == 0;
        pthread_attr_destroy(&attr);
        if (ok) pthread_setname_np(thread, "JS Helper");
        return ok;
    }

    static void* threadMain(void* self)
    {
        static_cast<ScriptHelperPool*>(self)->work();
        return nullptr;
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return m_pending > 0; });
            --m_idle;
            --m_pending;
            lock.unlock();
            JS::RunHelperThreadTask();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    size_t m_pending = 0;
    size_t m_idle = 0;
    size_t m_threads = 0;
};

void initLibraryOnce()
{
    // The library may be initialised only once per process; shutting it down
    // and initialising it again crashes, so it stays up until exit.
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    JS::SetProcessBuildIdOp(buildId);
    if (!JS_Init()) {
        CCLog("JS: the script engine could not be initialised");
        return;
    }
    // Before the first context: the engine then starts no helper threads of
    // its own.
    JS::SetHelperThreadTaskCallback(&ScriptHelperPool::dispatch, ScriptHelperPool::kHelperThreads,
                                    ScriptHelperPool::kStackBytes);
    // Shutting the library down under a live context is not allowed; a
    // program that exits without cleanup() simply leaves it to the system.
    std::atexit([] {
        if (!ScriptingCore::getInstance()->isStarted()) JS_ShutDown();
    });
}

}  // namespace

// Watches a running script on a thread of its own: when the run has used
// up its own CPU time or passed its deadline by the clock, or every
// kMemoryPollInterval, it asks the engine to call the interrupt callback,
// which decides on the main thread whether the script goes on.
class ScriptingCore::Watchdog {
public:
    enum class Expiry { None, OwnTime, Clock };

    Watchdog(JSContext* cx, CpuClock clock) : m_cx(cx), m_clock(std::move(clock)), m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void setClock(CpuClock clock)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clock = std::move(clock);
    }
    // A run began at `cpuStart` of the CPU clock; it may use `cpuLimit` of it
    // and last `wallLimit` by the clock.
    void begin(std::chrono::nanoseconds cpuStart, std::chrono::nanoseconds cpuLimit, std::chrono::nanoseconds wallLimit)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_run;
            m_running = true;
            m_expired = Expiry::None;
            m_cpuStart = cpuStart;
            m_cpuLimit = cpuLimit;
            m_deadline = std::chrono::steady_clock::now() + wallLimit;
        }
        m_wake.notify_all();
    }
    void end()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_expired = Expiry::None;
    }
    Expiry expired() const { return m_expired.load(); }

private:
    void watch()
    {
        pthread_setname_np(pthread_self(), "JS Watchdog");
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_running) {
                m_wake.wait(lock);
                continue;
            }
            const unsigned long run = m_run;
            const auto now = std::chrono::steady_clock::now();
            auto until = std::min(m_deadline, now + kMemoryPollInterval);
            // A thread's CPU time grows no faster than the clock: the run
            // cannot use up its own time before what is left of it has passed.
            const auto ownTimeLeft = m_cpuLimit - (m_clock() - m_cpuStart);
            if (ownTimeLeft.count() > 0) {
                until = std::min(until, now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  ownTimeLeft + std::chrono::milliseconds(1)));
            } else {
                until = now;
            }
            m_wake.wait_until(lock, until, [&] { return m_quit || !m_running || m_run != run; });
            if (m_quit || !m_running || m_run != run) continue;
            if (m_clock() - m_cpuStart >= m_cpuLimit)
                m_expired = Expiry::OwnTime;
            else if (std::chrono::steady_clock::now() >= m_deadline)
                m_expired = Expiry::Clock;
            // Under the lock: the context outlives the watchdog, which is joined
            // before the context is destroyed.
            JS_RequestInterruptCallback(m_cx);
            // Once expired, the interrupt stops the run; wait for its end.
            if (m_expired.load() != Expiry::None)
                m_wake.wait(lock, [&] { return m_quit || !m_running || m_run != run; });
        }
    }

    JSContext* m_cx;
    CpuClock m_clock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_running = false;
    unsigned long m_run = 0;
    std::chrono::nanoseconds m_cpuStart{0};
    std::chrono::nanoseconds m_cpuLimit{0};
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<Expiry> m_expired{Expiry::None};
    std::thread m_thread;  // last: starts once the members above exist
};

ScriptingCore* ScriptingCore::getInstance()
{
    // Never destroyed: engine objects may still tell it about their end while
    // the process exits.
    static ScriptingCore* instance = new ScriptingCore();
    return instance;
}

constexpr std::chrono::milliseconds ScriptingCore::kDefaultRunTimeLimit;
constexpr int ScriptingCore::kRunWallFactor;
constexpr size_t ScriptingCore::kDefaultHeapLimitBytes;

ScriptingCore::ScriptingCore()
{
    // A slow start in steps may take as long as one slow run.
    m_timeShare.setLongestFreeze(inSeconds(m_runTimeLimit));
}

ScriptingCore::~ScriptingCore() { cleanup(); }

void ScriptingCore::addRegisterCallback(sc_register_sth callback) { m_registrations.push_back(callback); }

void ScriptingCore::addTeardownHook(std::function<void()> hook) { m_teardownHooks.push_back(std::move(hook)); }

void ScriptingCore::start()
{
    if (m_cx) return;
    createRuntime();
}

void ScriptingCore::reset()
{
    if (!m_cx) {
        createRuntime();
        return;
    }
    // A new global in the same context: everything scripts made hangs off the
    // old global, which nothing refers to any more, so the collector frees it.
    // This costs a fraction of a new context and its self-hosted code.
    dropRuntimeState();
    JS::LeaveRealm(m_cx, nullptr);
    m_stop = StopReason::None;
    // Every global lives in a zone of its own, and the collector's own triggers
    // do not reach the zones of dropped globals soon enough: collect them here
    // once they add up, long before the heap limit.
    const size_t allocated = allocatedBytes();
    if (JS_GetGCParameter(m_cx, JSGC_BYTES) > kCollectAboveBytes ||
        (allocated > m_mallocBaseline && allocated - m_mallocBaseline > kCollectAboveMallocBytes))
        JS_GC(m_cx);
    if (!createGlobal()) {
        // Out of script memory: start over with a fresh context.
        destroyRuntime();
        createRuntime();
    }
}

void ScriptingCore::cleanup() { destroyRuntime(); }

JSObject* ScriptingCore::getGlobalObject() const { return m_global ? m_global->get() : nullptr; }

void ScriptingCore::createRuntime()
{
    initLibraryOnce();
    if (!JS_IsInitialized()) return;
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!cx) {
        CCLog("JS: cannot create a script context");
        return;
    }
    bool ok;
    auto& cache = selfHostedCache();
    if (cache.empty()) {
        ok = JS::InitSelfHostedCode(cx, nullptr, writeSelfHostedCache);
    } else {
        ok = JS::InitSelfHostedCode(cx, JS::SelfHostedCache(cache.data(), cache.size()));
    }
    if (!ok) {
        CCLog("JS: cannot initialise the script context");
        JS_DestroyContext(cx);
        return;
    }
    m_cx = cx;
    m_stop = StopReason::None;
    JS_SetGCParameter(cx, JSGC_MAX_BYTES, static_cast<uint32_t>(std::min<size_t>(m_heapLimit, UINT32_MAX)));
    JS_AddInterruptCallback(cx, &ScriptingCore::onInterrupt);
    JS_SetGCCallback(cx, &ScriptingCore::onCollected, this);
    JS::SetOutOfMemoryCallback(cx, &ScriptingCore::onOutOfMemory, this);
    if (!m_cpuClock) m_cpuClock = callingThreadCpuClock();
    m_watchdog = std::make_unique<Watchdog>(cx, m_cpuClock);
    if (!createGlobal()) {
        m_watchdog.reset();
        JS_DestroyContext(cx);
        m_cx = nullptr;
    }
}

bool ScriptingCore::createGlobal()
{
    JSContext* cx = m_cx;
    ++m_generation;
    // A new global is a new page: its scripts start with a clean record.
    m_timeShare.reset();
    JS::RealmOptions options;
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) {
        JS_ClearPendingException(cx);
        JS_GC(cx);
        global = JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
    }
    if (!global) {
        JS_ClearPendingException(cx);
        CCLog("JS: cannot create the global object");
        return false;
    }
    m_global = std::make_unique<JS::PersistentRootedObject>(cx, global);
    // The realm stays entered until the next reset: every evaluation and every
    // native runs in this one global.
    JS::EnterRealm(cx, global);
    JS::InitRealmStandardClasses(cx);
    jsb::registerCoreClasses(cx, global);
    for (sc_register_sth callback : m_registrations) {
        callback(cx, global);
        if (JS_IsExceptionPending(cx)) reportPendingException(cx);
    }
    m_mallocBaseline = allocatedBytes();
    return true;
}

void ScriptingCore::dropRuntimeState()
{
    for (auto& hook : m_teardownHooks) hook();
    // Proxies must not point at native objects once their runtime is gone, and
    // every persistent root must be released before the context is destroyed.
    for (auto& entry : m_proxies) jsb::clearProxyTarget(entry.second->get());
    m_proxies.clear();
    m_callbacks.clear();
    m_graveyard.clear();
    m_valueGraveyard.clear();
    jsb::forgetRuntime();
    m_global.reset();
}

void ScriptingCore::destroyRuntime()
{
    if (!m_cx) return;
    dropRuntimeState();
    JSContext* cx = m_cx;
    m_cx = nullptr;
    m_stop = StopReason::None;
    m_watchdog.reset();
    JS::LeaveRealm(cx, nullptr);
    // Finalizers release the native objects that script proxies owned.
    JS_DestroyContext(cx);
}

void ScriptingCore::setRunTimeLimit(std::chrono::milliseconds limit)
{
    m_runTimeLimit = limit.count() > 0 ? limit : std::chrono::milliseconds(1);
    m_timeShare.setLongestFreeze(inSeconds(m_runTimeLimit));
}

void ScriptingCore::setCpuClock(CpuClock clock)
{
    m_cpuClock = clock ? std::move(clock) : callingThreadCpuClock();
    if (m_watchdog) m_watchdog->setClock(m_cpuClock);
}

void ScriptingCore::setWallClock(CpuClock clock) { m_wallClock = std::move(clock); }

std::chrono::nanoseconds ScriptingCore::wallNow() const
{
    if (m_wallClock) return m_wallClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void ScriptingCore::setHeapLimit(size_t bytes)
{
    m_heapLimit = bytes;
    if (m_cx) JS_SetGCParameter(m_cx, JSGC_MAX_BYTES, static_cast<uint32_t>(std::min<size_t>(bytes, UINT32_MAX)));
}

size_t ScriptingCore::scriptHeapBytes() const
{
    if (!m_cx) return 0;
    const size_t allocated = allocatedBytes();
    const size_t grown = allocated > m_mallocBaseline ? allocated - m_mallocBaseline : 0;
    return static_cast<size_t>(JS_GetGCParameter(m_cx, JSGC_BYTES)) + grown;
}

bool ScriptingCore::overHeapLimit()
{
    if (scriptHeapBytes() <= m_heapLimit) return false;
    // Garbage does not count: only what the script still holds after a full
    // collection.
    JS_GC(m_cx);
    return scriptHeapBytes() > m_heapLimit;
}

void ScriptingCore::stop(StopReason reason)
{
    if (m_stop != StopReason::None) return;
    m_stop = reason;
    if (reason == StopReason::TimeLimit && m_watchdog && m_watchdog->expired() == Watchdog::Expiry::Clock)
        CCLog("JS: a script did not return in %lld ms and was stopped",
              static_cast<long long>(m_runTimeLimit.count() * kRunWallFactor));
    else if (reason == StopReason::TimeLimit)
        CCLog("JS: a script ran longer than %lld ms and was stopped", static_cast<long long>(m_runTimeLimit.count()));
    else if (reason == StopReason::TimeShare && m_shareVerdict == ScriptTimeShare::Verdict::RecurringFreezes)
        CCLog("JS: scripts held the program more than half a second again and again and were stopped");
    else if (reason == StopReason::TimeShare && m_shareVerdict == ScriptTimeShare::Verdict::LongFreeze)
        CCLog("JS: scripts held the program more than %lld ms at a stretch and were stopped",
              static_cast<long long>(m_runTimeLimit.count()));
    else if (reason == StopReason::TimeShare)
        CCLog("JS: scripts took more than 100 ms a frame for two seconds and were stopped");
    else
        CCLog("JS: a script needed more than %zu MiB and was stopped", m_heapLimit >> 20);
}

void ScriptingCore::beginRun()
{
    if (m_runDepth++ != 0) return;
    m_runCpuStart = m_cpuClock ? m_cpuClock() : std::chrono::nanoseconds(0);
    m_runWallStart = wallNow();
    if (m_watchdog) m_watchdog->begin(m_runCpuStart, m_runTimeLimit, m_runTimeLimit * kRunWallFactor);
}

void ScriptingCore::endRun()
{
    if (--m_runDepth > 0) return;
    m_runDepth = 0;
    if (m_watchdog) m_watchdog->end();
    const std::chrono::nanoseconds ownTime = (m_cpuClock ? m_cpuClock() : m_runCpuStart) - m_runCpuStart;
    const std::chrono::nanoseconds wallTime = wallNow() - m_runWallStart;
    CCDirector* director = CCDirector::sharedDirector();
    if (m_cx && m_stop == StopReason::None) {
        m_shareVerdict = m_timeShare.runEnded(inSeconds(ownTime), inSeconds(wallTime), CCDirector::getFrameTimeRun(),
                                              director->getTotalFrames(), director->getAnimationInterval());
        if (m_shareVerdict != ScriptTimeShare::Verdict::Fine) {
            stop(StopReason::TimeShare);
            return;
        }
    }
    // Scripts that grow a little on every frame never run long: look at the
    // heap after runs too, though not more often than the watchdog would.
    const auto now = std::chrono::steady_clock::now();
    if (m_cx && m_stop == StopReason::None && now - m_lastHeapCheck >= kMemoryPollInterval) {
        m_lastHeapCheck = now;
        if (overHeapLimit()) stop(StopReason::MemoryLimit);
    }
}

bool ScriptingCore::onInterrupt(JSContext* cx)
{
    ScriptingCore* core = getInstance();
    if (core->m_cx != cx) return true;
    if (core->m_stop != StopReason::None) return false;
    if (core->m_runDepth == 0) return true;
    if (core->m_watchdog && core->m_watchdog->expired() != Watchdog::Expiry::None) {
        core->stop(StopReason::TimeLimit);
        return false;
    }
    core->m_lastHeapCheck = std::chrono::steady_clock::now();
    if (core->overHeapLimit()) {
        core->stop(StopReason::MemoryLimit);
        return false;
    }
    return true;
}

void ScriptingCore::onCollected(JSContext* cx, JSGCStatus status, JS::GCReason, void* data)
{
    // The collector runs as scripts allocate, also between two looks of the
    // watchdog: a script that grows fast is looked at then (the look itself
    // cannot collect from inside a collection, so it waits for the interrupt).
    auto* core = static_cast<ScriptingCore*>(data);
    if (status != JSGC_END || core->m_cx != cx || core->m_runDepth == 0) return;
    if (core->scriptHeapBytes() > core->m_heapLimit) JS_RequestInterruptCallback(cx);
}

void ScriptingCore::onOutOfMemory(JSContext* cx, void* data)
{
    // The collector's heap is full. A script may catch the error and go on
    // allocating: it is stopped at the next interrupt check instead.
    auto* core = static_cast<ScriptingCore*>(data);
    if (core->m_cx != cx || core->m_runDepth == 0) return;
    core->stop(StopReason::MemoryLimit);
    JS_RequestInterruptCallback(cx);
}

ScriptingCore::RunScope::RunScope(ScriptingCore* core)
    : m_core(core), m_allowed(core->m_cx && core->m_stop == StopReason::None)
{
    if (m_allowed) m_core->beginRun();
}

ScriptingCore::RunScope::~RunScope()
{
    if (m_allowed) m_core->endRun();
}

bool ScriptingCore::runScript(const char* path)
{
    if (!m_cx || !path) return false;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string full = files->fullPathForFilename(path);
    unsigned long size = 0;
    unsigned char* data = files->isFileExist(full) ? files->getFileData(full.c_str(), "rb", &size) : nullptr;
    if (!data) {
        CCLog("JS: cannot find the script \"%s\"", path);
        return false;
    }
    bool ok = evaluate(reinterpret_cast<const char*>(data), size, path, nullptr);
    delete[] data;
    return ok;
}

bool ScriptingCore::evalString(const char* text, std::string* outVal, const char* filename)
{
    if (!m_cx || !text) return false;
    return evaluate(text, std::strlen(text), filename ? filename : "(eval)", outVal);
}

bool ScriptingCore::evaluate(const char* text, size_t length, const char* filename, std::string* outVal)
{
    buryTheDead();
    RunScope run(this);
    if (!run.allowed()) return false;
    JSContext* cx = m_cx;
    JS::CompileOptions options(cx);
    options.setFileAndLine(filename, 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(cx, text, length, JS::SourceOwnership::Borrowed)) {
        reportPendingException(cx);
        return false;
    }
    JS::RootedValue result(cx);
    if (!JS::Evaluate(cx, options, source, &result)) {
        reportPendingException(cx);
        return false;
    }
    if (outVal) {
        JS::RootedString str(cx, JS::ToString(cx, result));
        JS::UniqueChars chars = str ? JS_EncodeStringToUTF8(cx, str) : nullptr;
        if (!chars) {
            reportPendingException(cx);
            return false;
        }
        *outVal = chars.get();
    }
    return true;
}

void ScriptingCore::reportPendingException(JSContext* cx)
{
    if (isStopped()) {
        // The stop was logged with its reason; what the script was doing then
        // (an out-of-memory error, nothing at all) is no news.
        JS_ClearPendingException(cx);
        return;
    }
    if (!JS_IsExceptionPending(cx)) {
        // A failure without an exception: the engine ran out of memory or the
        // script was terminated.
        CCLog("JS: script stopped without an exception");
        return;
    }
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack)) {
        JS_ClearPendingException(cx);
        CCLog("JS: script error (no details)");
        return;
    }
    JS::ErrorReportBuilder builder(cx);
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects)) {
        JS_ClearPendingException(cx);
        CCLog("JS: script error (no details)");
        return;
    }
    const JSErrorReport* report = builder.report();
    const char* message = builder.toStringResult().c_str();
    if (report && report->filename) {
        CCLog("JS: %s:%u: %s", report->filename, report->lineno, message ? message : "");
    } else {
        CCLog("JS: %s", message ? message : "script error");
    }
    JS_ClearPendingException(cx);
}

bool ScriptingCore::defineNativeFunction(JSContext* cx, JS::HandleObject obj, const char* name, JSNative fn,
                                         unsigned nargs, unsigned attrs)
{
    return JS_DefineFunction(cx, obj, name, fn, nargs, attrs) != nullptr;
}

ScriptingCore::CallbackHandle ScriptingCore::keepCallback(JS::HandleValue fn, JS::HandleValue thisObj)
{
    CallbackHandle handle;
    if (!m_cx) return handle;
    handle.generation = m_generation;
    handle.id = m_nextCallbackId++;
    KeptCallback kept;
    kept.fn = std::make_unique<JS::PersistentRootedValue>(m_cx, fn);
    kept.thisObj = std::make_unique<JS::PersistentRootedValue>(m_cx, thisObj);
    m_callbacks.emplace(handle.id, std::move(kept));
    return handle;
}

void ScriptingCore::dropCallback(const CallbackHandle& handle)
{
    if (handle.generation != m_generation || !m_cx) return;
    auto it = m_callbacks.find(handle.id);
    if (it == m_callbacks.end()) return;
    if (jsb::inFinalizer()) {
        m_valueGraveyard.push_back(std::move(it->second.fn));
        m_valueGraveyard.push_back(std::move(it->second.thisObj));
    }
    m_callbacks.erase(it);
}

void ScriptingCore::buryTheDead()
{
    if (jsb::inFinalizer()) return;
    m_graveyard.clear();
    m_valueGraveyard.clear();
}

bool ScriptingCore::invokeCallback(const CallbackHandle& handle, const JS::HandleValueArray& args)
{
    if (!m_cx || handle.generation != m_generation) return false;
    auto it = m_callbacks.find(handle.id);
    if (it == m_callbacks.end()) return false;
    RunScope run(this);
    if (!run.allowed()) return false;
    JSContext* cx = m_cx;
    JS::RootedValue fn(cx, *it->second.fn);
    JS::RootedValue thisVal(cx, *it->second.thisObj);
    JS::RootedObject thisObj(cx, thisVal.isObject() ? &thisVal.toObject() : getGlobalObject());
    JS::RootedValue rval(cx);
    if (!JS_CallFunctionValue(cx, thisObj, fn, args, &rval)) {
        reportPendingException(cx);
        return false;
    }
    return true;
}

bool ScriptingCore::callbackParts(const CallbackHandle& handle, JS::MutableHandleValue fn,
                                  JS::MutableHandleValue thisObj) const
{
    if (!m_cx || handle.generation != m_generation) return false;
    auto it = m_callbacks.find(handle.id);
    if (it == m_callbacks.end()) return false;
    fn.set(*it->second.fn);
    thisObj.set(*it->second.thisObj);
    return true;
}

JSObject* ScriptingCore::findProxy(CCObject* object) const
{
    auto it = m_proxies.find(object);
    return it == m_proxies.end() ? nullptr : it->second->get();
}

void ScriptingCore::rememberProxy(CCObject* object, JSObject* proxy)
{
    if (!m_cx) return;
    m_proxies[object] = std::make_unique<JS::PersistentRootedObject>(m_cx, proxy);
}

void ScriptingCore::removeScriptObjectByCCObject(CCObject* pObj)
{
    auto it = m_proxies.find(pObj);
    if (it == m_proxies.end()) return;
    jsb::clearProxyTarget(it->second->get());
    if (jsb::inFinalizer()) {
        // Roots may not be removed while the collector runs: keep the root aside
        // until the next evaluation or reset.
        m_graveyard.push_back(std::move(it->second));
    }
    m_proxies.erase(it);
}
