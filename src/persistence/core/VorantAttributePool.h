#pragma once

// The memory of attributes, and of the persistent objects that hold them. An open
// dictionary holds some forty attributes per object and hundreds of thousands of objects:
// made and freed one by one through the general heap, their blocks cost more time than the
// attributes' own work, and freeing them all at a close left the heap to merge them again
// at the next large request. The pool hands out
// blocks of a few fixed sizes from large chunks and keeps freed blocks for the next
// attribute of the same size; its chunks stay with the process, so a dictionary opened
// again reuses them. The pages of the large chunks are first read by a thread of their
// own, ahead of the attributes made in them.

#include <cstddef>

namespace VorantAttributePool {

// A block for an attribute (or object) of that size; std::bad_alloc when memory runs out.
void *Allocate(std::size_t size);
// Gives back a block Allocate made for that size.
void Release(void *block, std::size_t size) noexcept;

} // namespace VorantAttributePool
