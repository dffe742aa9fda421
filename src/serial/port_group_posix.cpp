/*
 * Names the group owning a device file, using stat (which follows links) and getgrgid; the result
 * is empty when either fails.
 */
#include <grp.h>
#include <sys/stat.h>

#include "serial/port_notices.h"

namespace velko {

std::string device_group(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return {};
    if (const group* g = ::getgrgid(st.st_gid))
        return g->gr_name;
    return {};
}

}  // namespace velko
