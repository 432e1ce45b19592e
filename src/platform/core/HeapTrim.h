#pragma once
// Hands the C library's free heap pages back to the system after each scene load and then every
// so many frames. A drawn run's GL driver allocates and frees blocks of every size each frame;
// the pages freed in the middle of the heap would otherwise stay resident, and the process grows
// through a level without using more.

#include "platform/core/World.h"

namespace sl {

class HeapTrim : public WorldSystem {
public:
    // 600 frames are ten seconds at 60 fps; a trim costs about a millisecond.
    explicit HeapTrim(int everyFrames = 600) : every_(everyFrames > 0 ? everyFrames : 1) {}
    void onSceneLoaded(World&, int) override { trimNow(); }
    void onFrameEnd(World&) override;
    // Trims done so far.
    int trims() const { return trims_; }

private:
    void trimNow();
    int every_;
    int frames_ = 0;
    int trims_ = 0;
};

}  // namespace sl
