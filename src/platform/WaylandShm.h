// Inside the platform layer: a buffer of shared memory the compositor reads or writes, made from a
// memory file of our own, and everything it holds ended with it. Declared without Wayland headers.
#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

class TShmBuffer {
public:
    // format is one of wl_shm's. Buffer() is null when no memory could be had.
    TShmBuffer(wl_shm* shm, std::uint32_t width, std::uint32_t height, std::uint32_t stride,
               std::uint32_t format);
    ~TShmBuffer();
    TShmBuffer(const TShmBuffer&) = delete;
    TShmBuffer& operator=(const TShmBuffer&) = delete;

    wl_buffer* Buffer() const { return FBuffer; }
    unsigned char* Data() const { return FData; }

private:
    std::size_t FSize;
    int FFd = -1;
    unsigned char* FData = nullptr;
    wl_buffer* FBuffer = nullptr;
};
