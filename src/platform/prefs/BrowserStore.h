#pragma once
// The browser's local storage as a text store, for the web build's preferences. Entries live under
// "<prefix>/" so that other pages of the same origin keep theirs. localStorage.setItem returns
// only once the value is the page's storage, which the browser keeps across reloads and closed
// tabs; a full or disabled storage makes `put` report a refusal instead of throwing.

#include <memory>
#include <string>

#include "platform/prefs/TextStorePreferences.h"

namespace sl {

// Null outside a browser build, and in a browser that gives the page no local storage.
std::unique_ptr<TextStore> openBrowserStore(const std::string& prefix);

}  // namespace sl
