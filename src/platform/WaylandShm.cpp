/*
 * Makes a compositor buffer over a memory file mapped into this process, so both share its bytes;
 * any failed step returns early and leaves Buffer() null, and the destructor frees only what was
 * made.
 */
#include "WaylandShm.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

TShmBuffer::TShmBuffer(wl_shm* shm, std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                       std::uint32_t format)
    : FSize(std::size_t(stride) * height) {
    FFd = memfd_create("halvine-shm", MFD_CLOEXEC);
    if (FFd < 0 || ftruncate(FFd, static_cast<off_t>(FSize)) < 0) return;
    void* data = mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_SHARED, FFd, 0);
    if (data == MAP_FAILED) return;
    FData = static_cast<unsigned char*>(data);
    wl_shm_pool* pool = wl_shm_create_pool(shm, FFd, static_cast<std::int32_t>(FSize));
    FBuffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width),
                                        static_cast<std::int32_t>(height), static_cast<std::int32_t>(stride),
                                        format);
    // Destroying the pool at once is allowed: the buffer made from it keeps its memory.
    wl_shm_pool_destroy(pool);
}

TShmBuffer::~TShmBuffer() {
    if (FBuffer) wl_buffer_destroy(FBuffer);
    if (FData) munmap(FData, FSize);
    if (FFd >= 0) close(FFd);
}
