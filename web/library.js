// JS the game's C++ links against. SDL's audio reaches for two emscripten helpers from inline
// script the linker cannot see into; naming them as dependencies here brings them in.
mergeInto(LibraryManager.library, {
  sl_web_link_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sl_web_link_helpers: function () {},
});
