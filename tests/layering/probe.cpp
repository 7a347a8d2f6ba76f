// Compiled against one library's include path, as a file of that library
// would be: PROBE_HEADER names a header the library may or may not reach.
#include PROBE_HEADER
