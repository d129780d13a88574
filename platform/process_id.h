// The running process's own number, unique among the processes running now.
#ifndef QUARVEL_PLATFORM_PROCESS_ID_H_
#define QUARVEL_PLATFORM_PROCESS_ID_H_

namespace quarvel::platform {

unsigned long CurrentProcessId();

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_PROCESS_ID_H_
