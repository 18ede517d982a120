// The result buffers (resbuf) of extended data and LISP, their result codes and entity names.
#pragma once

#include <arx/db/types.h>

// Result codes of the host's C functions.
#define RTNORM 5100
#define RTNONE 5000
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTKWORD (-5005)
#define RTINPUTTRUNCATED (-5008)

// Result-buffer value types.
#define RTSHORT 5003
#define RTREAL 5001
#define RTPOINT 5002
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTLB 5016
#define RTLE 5017
#define RTDXF0 5020
#define RTT 5021
#define RTNIL 5019
#define RTLONG_PTR 5030
#define RTINT64 5031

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
    Adesk::LongPtr mnLongPtr;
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

// A new buffer of the type (a group code or an RT type), zeroed; strings start null.
VORN_API resbuf* acutNewRb(int type);
// Frees the whole chain, with its strings and binary chunks.
VORN_API int acutRelRb(resbuf* rb);
// A deep copy of the chain.
VORN_API resbuf* vorn_dup_rb(const resbuf* rb);

namespace vorn::db {
// What kind of value a group code holds.
enum class ValueKind { kString, kDouble, kPoint, kInt16, kInt32, kInt64, kInt8, kBool, kHandle, kBinary };
VORN_API ValueKind group_code_kind(int code);
}  // namespace vorn::db

// Entity names of the C interface: the id's stub in the first slot.
VORN_API Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& objId, const ads_name objName);
VORN_API Acad::ErrorStatus acdbGetAdsName(ads_name& objName, AcDbObjectId objId);
// Reports an internal failure of a module on the command line.
VORN_API void acdbFail(const ACHAR* msg);
// Frees what the filers and getters hand out (strings read by readString, names from getName).
VORN_API void acdbFree(void* p);
VORN_API void acutDelString(ACHAR*& p);
