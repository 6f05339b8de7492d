#pragma once
// The engine's view of a script engine. Header-only on purpose: the engine
// core includes it (objects tell the script engine when they die) without
// linking the script host itself.
namespace cocos2d {

class CCObject;

enum ccScriptType { kScriptTypeNone = 0, kScriptTypeLua, kScriptTypeJavascript };

class CCScriptEngineProtocol {
public:
    virtual ~CCScriptEngineProtocol() = default;
    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    // Called from the destructor of every engine object while a script engine
    // is installed; the engine drops whatever script object stands for it.
    virtual void removeScriptObjectByCCObject(CCObject* pObj) = 0;
    // Returns 0 on success.
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
};

class CCScriptEngineManager {
public:
    static CCScriptEngineManager* sharedManager()
    {
        static CCScriptEngineManager manager;
        return &manager;
    }
    static void purgeSharedManager() { sharedManager()->removeScriptEngine(); }

    CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    // The manager does not own the engine: the script host is a singleton that
    // lives for the whole process.
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine) { m_pScriptEngine = pScriptEngine; }
    void removeScriptEngine() { m_pScriptEngine = nullptr; }

private:
    CCScriptEngineProtocol* m_pScriptEngine = nullptr;
};

}  // namespace cocos2d
