#pragma once

#include <optional>
#include <string>

#include "platform/web/page_target.h"

// The few things the host asks of the browser and of the page around it, each one small
// call into the page's JavaScript. Main thread (the browser's only one for us).
namespace vorn::web::browser {

// The page's local storage: the text stored under `key`, nullopt when there is none or the
// storage cannot be used (a private window that refuses it). Set gives false when it could
// not store (quota, refused).
std::optional<std::string> StorageGet(const std::string& key);
bool StorageSet(const std::string& key, const std::string& value);

// Puts what changed of `target`'s picture on the canvas.
void Present(const PageTarget::Puts& puts, const PageTarget& target);

// Leaves the browser's full screen, if the page is in it.
void LeaveFullScreen();
// The pointer over the canvas: shown or hidden.
void ShowPointer(bool show);
// Tells the page that the game has ended (the saver closed): it shows its start card again.
void GameEnded();
// Tells the page a digest it was asked for (test runs): Module.onDigest(text).
void Digest(const std::string& text);

// Tells the page that the scene asked for sound item `item` (a test records it beside the
// mix it pulls): Module.onSoundPlay(item).
void SoundPlayed(int item);

// The page's clock, in milliseconds (performance.now()).
double Now();

// Timers of the page's event loop. The callbacks run on the main thread.
long SetTimeout(void (*callback)(void*), double milliseconds, void* data);
void ClearTimeout(long id);
long SetInterval(void (*callback)(void*), double milliseconds, void* data);
void ClearInterval(long id);

}  // namespace vorn::web::browser
