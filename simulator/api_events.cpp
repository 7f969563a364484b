// Event getters. An event handle lives only while its callback runs; each
// type offers the fields of the interface's table and no others.
#include "simulator/boundary.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

enum Field { FContact, FSource, FConference, FMessage };

// Decides which getters may answer for an event type. Only the low 16 bits are compared, so
// 0x80000003 is treated like 3. A type that isn't listed offers nothing, which makes each getter
// return NMSIM_ERR_NO_SUCH_FIELD; a new event type therefore needs a case here.
bool offers(unsigned type, Field f) {
    switch (type & 0xFFFFu) {
    case NMEVT_UNDELIVERABLE:
    case NMEVT_STATUS_CHANGE:
        return f == FContact;
    case NMEVT_CONF_JOINED:
    case NMEVT_CONF_LEFT:
    case NMEVT_CONF_INVITE_NOTIFY:
    case NMEVT_CONF_REJECT:
        return f == FSource || f == FConference || f == FContact;
    case NMEVT_MESSAGE:
    case NMEVT_AUTO_REPLY:
        return f == FMessage || f == FSource;
    case NMEVT_TYPING:
    case NMEVT_STOPPED_TYPING:
        return f == FConference || f == FSource;
    case NMEVT_CONF_INVITE:
        return f == FContact || f == FConference;
    case NMEVT_CONNECTING:
        return f == FSource;
    default:
        return false;
    }
}

// Checks the handle first, then whether the type offers the field, and only then runs body. A
// caller thus learns of a bad handle or a wrong event type before body looks at the output
// pointer.
template <class Body>
int with_event(const char *name, NMEVENT event, Field f, Body body, void *out) {
    return guarded(
        name, true,
        [&](Ctx &c) -> int {
            EventObj *ev;
            if (int e = c.get(event, Kind::Event, ev)) return e;
            if (!offers(ev->type, f)) return NMSIM_ERR_NO_SUCH_FIELD;
            return body(c, *ev);
        },
        event, out);
}

} // namespace

extern "C" {

NM_EXPORT NMERR NM_CALL NMGetEventContact(NMEVENT event, NMCONTACT *contact) {
    // Cleared before any check, so a bad handle or a type without this field leaves the caller
    // with a null contact.
    if (contact) *contact = nullptr;
    return with_event(
        "NMGetEventContact", event, FContact,
        [&](Ctx &c, EventObj &ev) -> int {
            if (!contact) return NMSIM_ERR_BAD_PARM;
            // The type may offer a contact while this particular event carries none. That is
            // NMSIM_ERR_NOT_FOUND, as distinct from NMSIM_ERR_NO_SUCH_FIELD for a type that never
            // has one.
            if (!ev.contact) return NMSIM_ERR_NOT_FOUND;
            // Only the copy is moved into the new handle, so the event keeps its contact and can
            // be asked again.
            ContactRef copy = *ev.contact;
            c.put(contact, Kind::Contact, "NMGetEventContact", std::move(copy));
            return 0;
        },
        contact);
}

NM_EXPORT NMERR NM_CALL NMGetEventSource(NMEVENT event, char *buffer, int size) {
    // Makes the same checks as with_event in the same order, but hands both buffer and size to
    // guarded, where with_event has room for a single output pointer.
    return guarded(
        "NMGetEventSource", true,
        [&](Ctx &c) -> int {
            EventObj *ev;
            if (int e = c.get(event, Kind::Event, ev)) return e;
            if (!offers(ev->type, FSource)) return NMSIM_ERR_NO_SUCH_FIELD;
            return text_out(ev->source, buffer, size);
        },
        event, buffer, size);
}

NM_EXPORT NMERR NM_CALL NMGetEventConference(NMEVENT event, NMCONFERENCE *conference) {
    if (conference) *conference = nullptr;
    return with_event(
        "NMGetEventConference", event, FConference,
        [&](Ctx &c, EventObj &ev) -> int {
            if (!conference) return NMSIM_ERR_BAD_PARM;
            if (!ev.conference) return NMSIM_ERR_NOT_FOUND;
            // The event's owner goes into the handle along with the conference, so later calls
            // know on whose behalf it is used.
            c.put(conference, Kind::Conference, "NMGetEventConference",
                  ConferenceRef{ev.conference, ev.owner});
            return 0;
        },
        conference);
}

NM_EXPORT NMERR NM_CALL NMGetEventMessage(NMEVENT event, NMMESSAGE *message) {
    if (message) *message = nullptr;
    return with_event(
        "NMGetEventMessage", event, FMessage,
        [&](Ctx &c, EventObj &ev) -> int {
            if (!message) return NMSIM_ERR_BAD_PARM;
            if (!ev.message) return NMSIM_ERR_NOT_FOUND;
            // Copied for the same reason as the contact: the event's own message must survive the
            // move.
            MessageObj copy = *ev.message;
            c.put(message, Kind::Message, "NMGetEventMessage", std::move(copy));
            return 0;
        },
        message);
}

} // extern "C"
