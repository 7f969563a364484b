/* The host records are plain C: this file compiles the header as C (with the
 * 32-bit layout assertions in the win32 build) and checks a few sizes at run time. */
#include "hostapi/host_records.h"

#include <stdio.h>

int main(void) {
    int failures = 0;
#define CHECK_SIZE(rec, n)                                                                         \
    if (sizeof(void *) == 4 && sizeof(rec) != (n)) {                                               \
        printf("%s is %u bytes, expected %u\n", #rec, (unsigned)sizeof(rec), (unsigned)(n));       \
        ++failures;                                                                                \
    }
    CHECK_SIZE(MediumRecord, 84);
    CHECK_SIZE(StatusEntryRecord, 40);
    CHECK_SIZE(ContactListRecord, 80);
    CHECK_SIZE(MessageRecord, 64);
    CHECK_SIZE(WindowRecord, 64);
    CHECK_SIZE(MenuEntry, 60);
    printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
    return failures ? 1 : 0;
}
