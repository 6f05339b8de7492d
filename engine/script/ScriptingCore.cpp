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

#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "script/js_bindings_core.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps};

// The script heap may hold 32 MB; dropped globals are collected once the
// heap passes this.
const uint32_t kCollectAboveBytes = 12u << 20;

// Compiled self-hosted code from the first context, reused by every later one:
// it cuts a reset from about 10 ms to under 4 ms.
std::vector<uint8_t>& selfHostedCache() {
  static std::vector<uint8_t> cache;
  return cache;
}

bool writeSelfHostedCache(JSContext*, JS::SelfHostedCache data) {
  selfHostedCache().assign(data.begin(), data.end());
  return true;
}

bool buildId(JS::BuildIdCharVector* id) {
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

  static ScriptHelperPool& instance() {
    // Never destroyed: its threads may still be waiting while the process
    // exits.
    static ScriptHelperPool* pool = new ScriptHelperPool();
    return *pool;
  }

  static void dispatch(JS::DispatchReason) { instance().addTask(); }

  size_t threadCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
  }

 private:
  void addTask() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_pending;
    if (m_idle == 0 && m_threads < kHelperThreads && startThread()) ++m_threads;
    m_wake.notify_one();
  }

  bool startThread() {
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

  static void* threadMain(void* self) {
    static_cast<ScriptHelperPool*>(self)->work();
    return nullptr;
  }

  void work() {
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

void initLibraryOnce() {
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

ScriptingCore* ScriptingCore::getInstance() {
  // Never destroyed: engine objects may still tell it about their end while
  // the process exits.
  static ScriptingCore* instance = new ScriptingCore();
  return instance;
}

ScriptingCore::ScriptingCore() = default;

ScriptingCore::~ScriptingCore() { cleanup(); }

void ScriptingCore::addRegisterCallback(sc_register_sth callback) {
  m_registrations.push_back(callback);
}

void ScriptingCore::addTeardownHook(std::function<void()> hook) {
  m_teardownHooks.push_back(std::move(hook));
}

void ScriptingCore::start() {
  if (m_cx) return;
  createRuntime();
}

void ScriptingCore::reset() {
  if (!m_cx) {
    createRuntime();
    return;
  }
  // A new global in the same context: everything scripts made hangs off the
  // old global, which nothing refers to any more, so the collector frees it.
  // This costs a fraction of a new context and its self-hosted code.
  dropRuntimeState();
  JS::LeaveRealm(m_cx, nullptr);
  // Every global lives in a zone of its own, and the collector's own triggers
  // do not reach the zones of dropped globals soon enough: collect them here
  // once they add up, long before the heap limit.
  if (JS_GetGCParameter(m_cx, JSGC_BYTES) > kCollectAboveBytes) JS_GC(m_cx);
  if (!createGlobal()) {
    // Out of script memory: start over with a fresh context.
    destroyRuntime();
    createRuntime();
  }
}

void ScriptingCore::cleanup() { destroyRuntime(); }

JSObject* ScriptingCore::getGlobalObject() const { return m_global ? m_global->get() : nullptr; }

void ScriptingCore::createRuntime() {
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
  if (!createGlobal()) {
    JS_DestroyContext(cx);
    m_cx = nullptr;
  }
}

bool ScriptingCore::createGlobal() {
  JSContext* cx = m_cx;
  ++m_generation;
  JS::RealmOptions options;
  JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr,
                                                 JS::FireOnNewGlobalHook, options));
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
  return true;
}

void ScriptingCore::dropRuntimeState() {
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

void ScriptingCore::destroyRuntime() {
  if (!m_cx) return;
  dropRuntimeState();
  JSContext* cx = m_cx;
  m_cx = nullptr;
  JS::LeaveRealm(cx, nullptr);
  // Finalizers release the native objects that script proxies owned.
  JS_DestroyContext(cx);
}

bool ScriptingCore::runScript(const char* path) {
  if (!m_cx || !path) return false;
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  std::string full = files->fullPathForFilename(path);
  unsigned long size = 0;
  unsigned char* data = files->isFileExist(full) ? files->getFileData(full.c_str(), "rb", &size)
                                                 : nullptr;
  if (!data) {
    CCLog("JS: cannot find the script \"%s\"", path);
    return false;
  }
  bool ok = evaluate(reinterpret_cast<const char*>(data), size, path, nullptr);
  delete[] data;
  return ok;
}

bool ScriptingCore::evalString(const char* text, std::string* outVal, const char* filename) {
  if (!m_cx || !text) return false;
  return evaluate(text, std::strlen(text), filename ? filename : "(eval)", outVal);
}

bool ScriptingCore::evaluate(const char* text, size_t length, const char* filename,
                             std::string* outVal) {
  buryTheDead();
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

void ScriptingCore::reportPendingException(JSContext* cx) {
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

bool ScriptingCore::defineNativeFunction(JSContext* cx, JS::HandleObject obj, const char* name,
                                         JSNative fn, unsigned nargs, unsigned attrs) {
  return JS_DefineFunction(cx, obj, name, fn, nargs, attrs) != nullptr;
}

ScriptingCore::CallbackHandle ScriptingCore::keepCallback(JS::HandleValue fn,
                                                           JS::HandleValue thisObj) {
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

void ScriptingCore::dropCallback(const CallbackHandle& handle) {
  if (handle.generation != m_generation || !m_cx) return;
  auto it = m_callbacks.find(handle.id);
  if (it == m_callbacks.end()) return;
  if (jsb::inFinalizer()) {
    m_valueGraveyard.push_back(std::move(it->second.fn));
    m_valueGraveyard.push_back(std::move(it->second.thisObj));
  }
  m_callbacks.erase(it);
}

void ScriptingCore::buryTheDead() {
  if (jsb::inFinalizer()) return;
  m_graveyard.clear();
  m_valueGraveyard.clear();
}

bool ScriptingCore::invokeCallback(const CallbackHandle& handle,
                                   const JS::HandleValueArray& args) {
  if (!m_cx || handle.generation != m_generation) return false;
  auto it = m_callbacks.find(handle.id);
  if (it == m_callbacks.end()) return false;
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
                                  JS::MutableHandleValue thisObj) const {
  if (!m_cx || handle.generation != m_generation) return false;
  auto it = m_callbacks.find(handle.id);
  if (it == m_callbacks.end()) return false;
  fn.set(*it->second.fn);
  thisObj.set(*it->second.thisObj);
  return true;
}

JSObject* ScriptingCore::findProxy(CCObject* object) const {
  auto it = m_proxies.find(object);
  return it == m_proxies.end() ? nullptr : it->second->get();
}

void ScriptingCore::rememberProxy(CCObject* object, JSObject* proxy) {
  if (!m_cx) return;
  m_proxies[object] = std::make_unique<JS::PersistentRootedObject>(m_cx, proxy);
}

void ScriptingCore::removeScriptObjectByCCObject(CCObject* pObj) {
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
