// The editor's C interface basics: result codes, value types, entity names, points and result buffers.
#pragma once

#include <arx/rx/types.h>

// Result codes of the editor's functions.
constexpr int RTNORM = 5100;
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;
constexpr int RTREJ = -5003;
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005;
constexpr int RTINPUTTRUNCATED = -5008;

// Value types of result buffers (below 5000 a buffer holds a drawing group code instead).
constexpr short RTNONE = 5000;
constexpr short RTREAL = 5001;
constexpr short RTPOINT = 5002;
constexpr short RTSHORT = 5003;
constexpr short RTANG = 5004;
constexpr short RTSTR = 5005;
constexpr short RTENAME = 5006;
constexpr short RTPICKS = 5007;
constexpr short RTORINT = 5008;
constexpr short RT3DPOINT = 5009;
constexpr short RTLONG = 5010;
constexpr short RTVOID = 5014;
constexpr short RTLB = 5016;
constexpr short RTLE = 5017;
constexpr short RTDOTE = 5018;
constexpr short RTNIL = 5019;
constexpr short RTDXF0 = 5020;
constexpr short RTT = 5021;
constexpr short RTRESBUF = 5023;
constexpr short RTLONG_PTR = 5030;
constexpr short RTINT64 = 5031;

// Input controls of acedInitGet.
constexpr int RSG_NONULL = 0x0001;
constexpr int RSG_NOZERO = 0x0002;
constexpr int RSG_NONEG = 0x0004;
constexpr int RSG_NOLIM = 0x0008;
constexpr int RSG_GETZ = 0x0010;
constexpr int RSG_DASH = 0x0020;
constexpr int RSG_2D = 0x0040;
constexpr int RSG_OTHER = 0x0080;
constexpr int RSG_DDISTFIRST = 0x0100;
constexpr int RSG_TRACKUCS = 0x0200;
constexpr int RSG_NOORTHOZ = 0x0400;
constexpr int RSG_NOOSNAP = 0x0800;
constexpr int RSG_NODDIST = 0x1000;

// Coordinate-system codes of acedTrans.
constexpr short RTWCS = 0;
constexpr short RTUCS = 1;
constexpr short RTDCS = 2;
constexpr short RTPSDCS = 3;

using ads_real = double;
using ads_point = ads_real[3];
using ads_pointp = ads_real*;
using ads_name = Adesk::LongPtr[2];
using ads_namep = Adesk::LongPtr*;
using ads_matrix = ads_real[4][4];

struct ads_binary {
    short clen;
    char* buf;
};

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    Adesk::LongPtr rlname[2];
    Adesk::Int32 rlong;
    Adesk::Int64 mnInt64;
    ads_binary rbinary;
    unsigned char ihandle[8];
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

// A new buffer of the type (strings and binaries start null); null when out of memory.
VORN_API resbuf* acutNewRb(int type);
// Releases the whole chain, the strings and binaries it owns included.
VORN_API int acutRelRb(resbuf* rb);
// Builds a chain from (type, value) pairs ended by 0 (RTNONE ends it too; group code 0 is RTDXF0): RTSTR takes a string,
// RTSHORT an int, RTLONG an Int32, RTREAL/RTANG/RTORINT a double, RTPOINT/RT3DPOINT a point,
// RTENAME/RTPICKS an ads_name, RTLB/RTLE/RTDOTE/RTNIL/RTT nothing; group codes take the value their
// range calls for. Null when a type is unknown or memory runs out (what was built is released).
VORN_API resbuf* acutBuildList(int rtype, ...);
VORN_API int acutNewString(const ACHAR* in, ACHAR*& out);
VORN_API void acutDelString(ACHAR*& str);

inline void ads_point_set(const ads_point from, ads_point to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}
inline void ads_name_set(const ads_name from, ads_name to) {
    to[0] = from[0];
    to[1] = from[1];
}
inline void ads_name_clear(ads_name name) { name[0] = name[1] = 0; }
inline bool ads_name_nil(const ads_name name) { return name[0] == 0 && name[1] == 0; }
inline bool ads_name_equal(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1]; }
#define acdbPointSet(from, to) ads_point_set((from), (to))
#define acdbNameSet(from, to) ads_name_set((from), (to))
#define acdbNameClear(name) ads_name_clear(name)
#define acdbNameNil(name) ads_name_nil(name)

namespace vorn::ed {

// What a buffer of the type holds (value types and drawing group codes alike).
enum class RbValue { none, string, point, real, int16, int32, int64, name, binary, handle };
VORN_API RbValue rb_value_kind(int restype);

}  // namespace vorn::ed
