#pragma once
#include <map>
#include <string>
#include "base/CCObject.h"
#include "base/CCDictionary.h"

NS_CC_BEGIN

class CCTexture2D;
class CCImage;

// Textures by full path. addImage loads once and returns the same texture
// until it is removed; a missing or broken file gives null.
class CCTextureCache : public CCObject {
 public:
  static CCTextureCache* sharedTextureCache();
  static void purgeSharedTextureCache();
  static void reloadAllTextures() {}

  CCTextureCache();
  ~CCTextureCache() override;
  const char* description();
  CCDictionary* snapshotTextures();

  CCTexture2D* addImage(const char* fileimage);
  // Loads now and calls the selector with the texture on the next frame.
  void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);
  CCTexture2D* addUIImage(CCImage* image, const char* key);
  CCTexture2D* textureForKey(const char* key);
  void removeAllTextures();
  void removeUnusedTextures();
  void removeTexture(CCTexture2D* texture);
  void removeTextureForKey(const char* textureKeyName);
  void dumpCachedTextureInfo();

  // Not in the 2.x API.
  unsigned int count() const { return (unsigned int)m_textures.size(); }

 private:
  void deliverAsync(float dt);
  std::map<std::string, CCTexture2D*> m_textures;
  struct AsyncItem {
    CCTexture2D* texture;
    CCObject* target;
    SEL_CallFuncO selector;
  };
  std::vector<AsyncItem> m_async;
};

NS_CC_END
