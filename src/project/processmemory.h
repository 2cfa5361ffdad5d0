#pragma once

namespace qs {

// Sets up the C allocator for a process that holds whole books in memory. Call first thing in
// main, before the books are read.
//
// A book passes through several texts of its own size (the stored bytes, the decoded text, the
// text with its markup), each allocated, written once and freed. By default every one of those
// large blocks gets pages of its own from the system, is faulted in 4 KiB at a time and handed
// back when freed, so that the next text starts over; the page faults then cost more than the
// work done on the text. Here large blocks come from the heap, which keeps what is freed, and the
// heap asks the system for transparent huge pages where the system offers them (512 small pages
// faulted in at once). The memory asked for grows in larger steps; none of it is touched before
// it is used.
void prepareMemoryForBooks();

} // namespace qs
