/* What crosses the boundary between a host and a plug-in image that holds
   the library: three C entries, the selectors of the dispatch entry, the
   records they fill, the status codes, and the library's map between a
   continuous control's value and its 32-bit control value. Plain C: no C++
   type crosses an image boundary.

   A host loads the image, calls NewMachOPlugIn once with the plug-in's
   bundle, talks to the group and its processes through DigiPlugInDispatch,
   and calls CloseMachOPlugIn last. Every call runs on the host's threads as
   the host chooses; the library locks nothing itself. Only DigiRender is
   meant for the processing thread, and it allocates nothing for blocks no
   longer than the effect announced. */
#ifndef DIGI_PLUGIN_H
#define DIGI_PLUGIN_H

#include <math.h>
#include <stdint.h>

#include "quickdraw.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct __CFBundle* CFBundleRef;
typedef struct DigiProcess* DigiProcessRef; /* a process, opaque to the host */

/* The entries, exported under these names. */
typedef int32_t (*NewMachOPlugInProc)(CFBundleRef bundle);
typedef void (*CloseMachOPlugInProc)(void);
typedef int32_t (*DigiPlugInDispatchProc)(int32_t selector, DigiProcessRef process, int32_t index, intptr_t value,
                                          void* data);
#define kDigiNewPlugInEntry "NewMachOPlugIn"
#define kDigiClosePlugInEntry "CloseMachOPlugIn"
#define kDigiDispatchEntry "DigiPlugInDispatch"

/* Status codes: 0 done; negative failures. */
enum {
    kDigiNoErr = 0,
    kDigiErrNoGroup = -7003,    /* no group: the plug-in is not open */
    kDigiErrUnexpected = -7401, /* an exception that is no library error */
    kDigiErrBadSelector = -7101,
    kDigiErrBadProcess = -7102,  /* null process */
    kDigiErrBadIndex = -7103,    /* no such type, control or connection */
    kDigiErrBadArgument = -7104, /* null record, channels not 1 or 2, rate not above 0 */
    kDigiErrUnsupported = -7105, /* capability selector the type does not answer */
    kDigiErrUnknownChunk = -7106,
    kDigiErrBufferTooSmall = -7107,
    kDigiErrBadChunk = -7108,    /* chunk ignored, or its read ended at a bad entry */
    kDigiErrNoProcess = -7109,   /* the type's factory made no process */
    kDigiErrBadViewDescription = -7110,
    kDigiErrTooManyTypes = -7111
};

/* Selectors of DigiPlugInDispatch (selector, process, index, value, data).
   Group selectors take no process. The result is a status unless noted. */
enum {
    /* group */
    kDigiGetGroupInfo = 1,  /* data: DigiGroupInfo* */
    kDigiCountTypes,        /* → the number of effect types */
    kDigiGetTypeInfo,       /* index: type; data: DigiTypeInfo* */
    kDigiGetTypeCapability, /* index: type; value: host selector; data: int32_t* answer */
    kDigiNewProcess,        /* data: DigiProcessSetup* (the process is written back) */
    kDigiDeleteProcess,     /* process */
    /* controls, numbered from 1; control 1 is the master bypass */
    kDigiCountControls = 20, /* → the number of controls */
    kDigiGetControlInfo,     /* index; data: DigiControlInfo* */
    kDigiSetControlValue,    /* index; value: the 32-bit control value */
    kDigiGetControlValue,    /* index; data: int32_t* */
    kDigiGetControlDefault,  /* index; data: int32_t* */
    /* settings chunks */
    kDigiGetChunkSize = 40, /* value: chunk id; data: int32_t* size */
    kDigiGetChunk,          /* value: chunk id; data: DigiChunk* (the host's buffer, its header at 4 to 55 kept) */
    kDigiSetChunk,          /* value: chunk id; data: DigiChunk* */
    /* audio */
    kDigiSetSampleRate = 60, /* value: the process's sample rate in whole hertz */
    kDigiConnect,            /* index: 0 to 47; value: kDigiInput or kDigiOutput; data: DigiConnection*, null removes */
    kDigiGetConnection,      /* index, value as above; data: DigiConnection* (absent: a null buffer, count −1) */
    kDigiRender,             /* → samples rendered (0 when nothing was), or a negative status */
    /* host reports, views and idle */
    kDigiSetReporter = 80, /* data: DigiReporter* (null: no reports) */
    kDigiGetViewRect,      /* data: Rect* */
    kDigiSetViewPort,      /* data: GrafPtr, null detaches */
    kDigiDrawView,         /* data: Rect* the area to draw */
    kDigiClickView,        /* data: Point* where, in view coordinates */
    kDigiIdle
};

enum { kDigiInput = 0, kDigiOutput = 1, kDigiMaxConnections = 48 };

/* The settings chunk every process keeps: all its controls. */
#define kDigiControlsChunk ((int32_t)0x656C636B) /* 'elck' */

typedef struct DigiGroupInfo {
    char manufacturerName[32];
    int32_t manufacturerID;
    char productName[32];
    int32_t productID;
} DigiGroupInfo;

typedef struct DigiTypeInfo {
    int32_t typeID;
    int32_t productID;
    char name[32];
    int32_t inputs;
    int32_t outputs;
} DigiTypeInfo;

typedef struct DigiProcessSetup {
    int32_t typeIndex;
    int32_t channels;   /* 1 or 2 */
    int32_t sampleRate; /* whole hertz, above 0 */
    DigiProcessRef process;
} DigiProcessSetup;

typedef struct DigiControlInfo {
    int32_t id;
    char name[32];
    int32_t continuous; /* 1: a range of values; 0: discrete (on/off) */
    double minimum;
    double maximum;
    double step;
    double defaultValue;
    char unit[8];
    char valueText[32]; /* the library's own display of the current value */
} DigiControlInfo;

typedef struct DigiChunk {
    void* bytes;
    int32_t size; /* bytes available (get) or bytes given (set) */
} DigiChunk;

typedef struct DigiConnection {
    float* buffer;
    int32_t count;
    float sampleRate;
} DigiConnection;

/* A report to the host: a control's new value, or the first touch and the
   last release of a user's change. */
enum { kDigiReportValue = 1, kDigiReportTouch, kDigiReportRelease };
typedef void (*DigiReportProc)(void* user, int32_t what, int32_t controlIndex, int32_t value);
typedef struct DigiReporter {
    DigiReportProc report;
    void* user;
} DigiReporter;

/* A continuous control's value (minimum to maximum) as its 32-bit control
   value: minimum gives −2147483648, maximum 2147483647, in double. A value
   above the maximum or not a number counts as the maximum, one below the
   minimum as the minimum. Of a float parameter f from 0 to 1 this is the
   same number as the program's conversion of f. */
static inline int32_t DigiValueToControlValue(double value, double minimum, double maximum)
{
    double unit = maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0;
    if (!(unit <= 1.0))
        unit = 1.0;
    else if (unit < 0.0)
        unit = 0.0;
    return (int32_t)(int64_t)floor(unit * 4294967295.0 - 2147483648.0 + 0.5);
}

/* The inverse, in double; DigiValueToControlValue gives v back exactly. */
static inline double DigiControlValueToValue(int32_t controlValue, double minimum, double maximum)
{
    return minimum + (maximum - minimum) * (((double)controlValue + 2147483648.0) / 4294967295.0);
}

#ifdef __cplusplus
}
#endif

#endif
