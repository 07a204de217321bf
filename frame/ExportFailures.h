// What an export answers when its body ends in an exception: -1 for the
// exports with a status (FALSE for ValidatePrice and FilterDllMsg), after
// clearing the found flags that the request block carries, so that a host
// that looks only at the flags finds nothing.
#ifndef TARVEL_FRAME_EXPORTFAILURES_H
#define TARVEL_FRAME_EXPORTFAILURES_H

#include "tarvel/tarvel.h"

namespace frame::failure {

inline constexpr int kStatus = -1;
inline constexpr unsigned char kRejected = 0;  // ValidatePrice: not accepted
inline constexpr BOOL kNotHandled = 0;         // FilterDllMsg: host dispatches

inline int MatrixPrice(MatrixPriceData* request) {
    if (request) request->found = 0;
    return kStatus;
}

inline int CalcSpecialPrice(SpecialPriceData* request) {
    if (request) {
        request->specialFound = 0;
        request->dealFound = 0;
    }
    return kStatus;
}

inline int GetDeviatedCostData(DeviatedCostData* request) {
    if (request) {
        request->found = 0;
        request->amountsFlag = 0;
    }
    return kStatus;
}

inline int GetAllowanceData(AllowanceData* request) {
    if (request) request->found = 0;
    return kStatus;
}

}  // namespace frame::failure

#endif
