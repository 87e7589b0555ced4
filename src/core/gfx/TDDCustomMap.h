#pragma once
// A two-dimensional map with a size: the size rules every bitmap shares. SetSize treats
// negative sizes as 0, does nothing for the current size, and otherwise reallocates the
// storage (the derived class's business), notifies the change and reports the resize.

#include <functional>

#include "core/gfx/TDDPersistent.h"

namespace velmo {

class TDDCustomMap : public TDDPersistent {
  public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }

    // True when the size changed.
    virtual bool SetSize(int newWidth, int newHeight);
    void MakeEmpty() { SetSize(0, 0); }
    virtual bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    std::function<void()> OnResize;

  protected:
    // Replaces the storage for the new size; records the size it ends up with in
    // width/height (0 x 0 when it fails, after which it throws).
    virtual void Reallocate(int& width, int& height, int newWidth, int newHeight) = 0;
    virtual void DoResize();

  private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace velmo
