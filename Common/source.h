// Empty base of the library's objects: filters, and the building blocks that
// are not filters (FIFOs, delay lines, oscillators, reverb parts).
#pragma once

class CSource {};
