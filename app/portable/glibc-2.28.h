/* Compiled into every file of the portable folder (gcc -include), which is built against the C
   library 2.31 and must load on 2.28. A few functions got new symbol versions after 2.28; calls
   to them bind here to the older versions, which every later C library keeps. The C++ library's
   headers would call the clock-taking waits of 2.30 for a steady clock's timeout; without them
   they convert it to the system clock and call the waits 2.28 has. */
#ifndef ARRAYDEMO_GLIBC_2_28_H
#define ARRAYDEMO_GLIBC_2_28_H

#if defined(__x86_64__) && defined(__linux__)
/* libm 2.29 rewrote these without the old error handling; the old ones are the same functions. */
__asm__(".symver exp,exp@GLIBC_2.2.5");
__asm__(".symver exp2,exp2@GLIBC_2.2.5");
__asm__(".symver log,log@GLIBC_2.2.5");
__asm__(".symver log2,log2@GLIBC_2.2.5");
__asm__(".symver pow,pow@GLIBC_2.2.5");
#endif

#ifdef __cplusplus
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
#undef _GLIBCXX_USE_PTHREAD_RWLOCK_CLOCKLOCK
#endif

#endif
