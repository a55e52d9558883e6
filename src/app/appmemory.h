#pragma once

// How the application's process keeps the memory it frees.
namespace AppMemory {

// Keeps freed memory in the process for the next allocations instead of giving it back to
// the system at once. A list's stored result (about 50 MB for 100,000 requests) is freed
// when the list closes and allocated again when it reopens, which every "Salvar" of a
// register does; memory given back is faulted in again page by page on the reopen, which
// costs more processor time than reading and showing the rows. Call first in main().
void install();

} // namespace AppMemory
