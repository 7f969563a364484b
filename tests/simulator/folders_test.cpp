// The server contact list through the interface: the default world's
// folders, and creating, finding, renaming, moving and removing entries.
#include "sim_support.h"

using namespace simtest;

namespace {

// Works on a user's contact list through folder and contact handles, then compares the whole list,
// written out as one string, with what the calls should have left. Names are matched without
// regard to case, a person may stand in several folders but once in each, and refused calls must
// leave the list and the caller's variables alone. Each handle obtained is released by the test,
// and the live handle count at the end of several tests, 1 for the user alone, shows that none was
// left over.
class Folders : public SimTest {};

TEST_F(Folders, DefaultWorldListWithPresenceAsSeen) {
    Client &demo = logged_in(0, "demo", "demo");
    // Each entry reads id/display name/status, with the status text in brackets if there is one:
    // bob/Bob Baker/4(At lunch). alice appears twice because she is in the root and in Work.
    EXPECT_EQ(contact_list(demo.user),
              "root: alice/Alice Archer/2; Friends: bob/Bob Baker/4(At lunch) carol/Carol Clark/3;"
              " Work: dave/Dave Dunn/0 alice/Alice Archer/2;");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    EXPECT_EQ(contact_list(demo2.user), "root: demo/Demo User/2;");
    EXPECT_EQ(NMSimLiveHandles(), 2) << "only the two users";
}

TEST_F(Folders, ContactNames) {
    Client &demo = logged_in(0, "demo", "demo");
    NMCONTACT c = nullptr;
    ASSERT_EQ(NMFindContactByName(demo.user, "BOB BAKER", &c), 0);
    char buf[128];
    // The getters share one signature, so a table of function pointers covers them all with the
    // same buffer.
    struct Case {
        NMERR(NM_CALL *getter)(NMCONTACT, char *, int);
        const char *expected;
    } cases[] = {{NMGetContactID, "bob"},
                 {NMGetContactDN, "cn=bob,ou=Users,o=Ostrevan"},
                 {NMGetDisplayContactID, "bob"},
                 {NMGetContactDisplayName, "Bob Baker"},
                 {NMGetContactFullName, "Bob Baker"}};
    for (const Case &k : cases) {
        ASSERT_EQ(k.getter(c, buf, sizeof buf), 0) << k.expected;
        EXPECT_STREQ(buf, k.expected);
    }
    NMReleaseContact(&c);
    // Found by user id as well, case ignored; not by full name of someone not listed.
    ASSERT_EQ(NMFindContactByName(demo.user, "Carol", &c), 0);
    NMReleaseContact(&c);
    // demo2 exists on the server but is not in demo's list, and the search covers only the list.
    EXPECT_EQ(NMFindContactByName(demo.user, "demo2", &c), NMSIM_ERR_NOT_FOUND);
    EXPECT_EQ(c, nullptr);
}

TEST_F(Folders, CreateFindAndErrors) {
    Client &demo = logged_in(0, "demo", "demo");
    NMFOLDER root = nullptr, f = nullptr, g = nullptr;
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    ASSERT_EQ(NMCreateFolder(root, "Clients", 17, &f), 0);
    EXPECT_EQ(NMCreateFolder(root, "clients", 3, &g), NMSIM_ERR_DUPLICATE);
    EXPECT_EQ(NMCreateFolder(f, "Nested", 1, &g), NMSIM_ERR_BAD_PARM) << "one level below the root";
    EXPECT_EQ(NMCreateFolder(root, "", 1, &g), NMSIM_ERR_BAD_PARM);
    // Three refused calls, for a duplicate, a nested folder and an empty name, have left the
    // output variable null.
    EXPECT_EQ(g, nullptr);
    NMCONTACT c = nullptr;
    // dave is already in Work, and a second folder may hold him too. Only the repeat within the
    // same folder, a few lines down, is a duplicate.
    ASSERT_EQ(NMCreateFolderContact(f, "DAVE", &c), 0);
    char buf[64];
    NMGetContactDisplayName(c, buf, sizeof buf);
    EXPECT_STREQ(buf, "Dave Dunn") << "a new contact is shown by his full name";
    NMReleaseContact(&c);
    EXPECT_EQ(NMCreateFolderContact(f, "dave", &c), NMSIM_ERR_DUPLICATE);
    EXPECT_EQ(NMCreateFolderContact(f, "nobody", &c), NMSIM_ERR_NOT_FOUND);
    ASSERT_EQ(NMCreateFolderContact(f, "carol", &c), 0);
    NMReleaseContact(&c);
    NMReleaseFolder(&f);
    ASSERT_EQ(NMFindFolder(demo.user, "CLIENTS", &f), 0);
    NMGetFolderName(f, buf, sizeof buf);
    // The search ignored case, but the folder keeps the spelling it was created with.
    EXPECT_STREQ(buf, "Clients");
    NMReleaseFolder(&f);
    EXPECT_EQ(NMFindFolder(demo.user, "Nowhere", &f), NMSIM_ERR_NOT_FOUND);
    int subs = 0;
    ASSERT_EQ(NMGetSubFolderCount(root, &subs), 0);
    // Friends, Work and Clients make three, at indexes 0 to 2, so asking for index 3 fails.
    EXPECT_EQ(subs, 3);
    EXPECT_EQ(NMGetSubFolder(root, 3, &f), NMSIM_ERR_NOT_FOUND);
    NMReleaseFolder(&root);
    EXPECT_EQ(contact_list(demo.user),
              "root: alice/Alice Archer/2; Friends: bob/Bob Baker/4(At lunch) carol/Carol Clark/3;"
              " Work: dave/Dave Dunn/0 alice/Alice Archer/2; Clients: dave/Dave Dunn/0 carol/Carol "
              "Clark/3;");
    EXPECT_EQ(NMSimLiveHandles(), 1);
}

// Changes are made through handles obtained earlier, and the order matters: bob is renamed before
// he is moved, and must arrive in Work with his new name.
TEST_F(Folders, RenameMoveRemove) {
    Client &demo = logged_in(0, "demo", "demo");
    NMCONTACT bob = nullptr;
    ASSERT_EQ(NMFindContactByName(demo.user, "bob", &bob), 0);
    ASSERT_EQ(NMSetContactDisplayName(bob, "Bobby"), 0);
    EXPECT_EQ(NMSetContactDisplayName(bob, ""), NMSIM_ERR_BAD_PARM);
    NMCONTACT again = nullptr;
    ASSERT_EQ(NMFindContactByName(demo.user, "bobby", &again), 0)
        << "found by the new display name";
    NMReleaseContact(&again);

    NMFOLDER work = nullptr, root = nullptr, friends = nullptr;
    ASSERT_EQ(NMFindFolder(demo.user, "Work", &work), 0);
    ASSERT_EQ(NMMoveFolderContact(work, bob), 0);
    // alice is in the root and in Work: removing her from Work keeps the root entry.
    NMCONTACT alice = nullptr;
    ASSERT_EQ(NMFindContactByName(demo.user, "alice", &alice), 0);
    ASSERT_EQ(NMRemoveFolderContact(work, alice), 0);
    // The second removal fails although alice is still in the root, because only the folder that
    // was passed is searched.
    EXPECT_EQ(NMRemoveFolderContact(work, alice), NMSIM_ERR_NOT_FOUND);
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    // Moving into a folder that holds the contact already merges the two.
    ASSERT_EQ(NMFindFolder(demo.user, "Friends", &friends), 0);
    NMCONTACT carol = nullptr;
    ASSERT_EQ(NMFindContactByName(demo.user, "carol", &carol), 0);
    NMCONTACT carol_root = nullptr;
    // carol is put in the root first, so that the move from Friends meets an entry already there.
    // One carol must remain in the root and none in Friends.
    ASSERT_EQ(NMCreateFolderContact(root, "carol", &carol_root), 0);
    ASSERT_EQ(NMMoveFolderContact(root, carol), 0);
    EXPECT_EQ(contact_list(demo.user), "root: alice/Alice Archer/2 carol/Carol Clark/3; Friends:; "
                                       "Work: dave/Dave Dunn/0 bob/Bobby/4(At lunch);");
    // A handle of a removed folder contact keeps its names.
    char buf[64];
    ASSERT_EQ(NMGetContactDisplayName(carol, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Carol Clark");
    for (NMCONTACT *c : {&bob, &alice, &carol, &carol_root})
        NMReleaseContact(c);
    for (NMFOLDER *f : {&work, &root, &friends})
        NMReleaseFolder(f);
    EXPECT_EQ(NMSimLiveHandles(), 1);
}

// A contact handle kept while the world is replaced: its names are the ones
// copied when it was made, his presence is the new world's.
TEST_F(Folders, ContactHandleOutlivesItsWorld) {
    Client &demo = logged_in(0, "demo", "demo");
    NMFOLDER root = nullptr, friends = nullptr;
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    // Friends is the first subfolder and bob its first contact, so both are index 0.
    ASSERT_EQ(NMGetSubFolder(root, 0, &friends), 0);
    NMCONTACT bob = nullptr;
    ASSERT_EQ(NMGetFolderContact(friends, 0, &bob), 0);
    NMReleaseFolder(&friends);
    NMReleaseFolder(&root);
    ASSERT_EQ(NMSimLoadWorld(R"({"users": [
        {"id": "demo", "password": "demo", "contacts": ["bob"]},
        {"id": "bob", "password": "bob", "full_name": "Robert B", "status": "busy",
         "status_text": "Meeting"}]})"),
              0);
    char buf[128];
    ASSERT_EQ(NMGetContactFullName(bob, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Bob Baker");
    unsigned short status = 0;
    // The old world had bob at 4, At lunch. The handle now gives 3 and Meeting from the new world,
    // though his full name is still the old one and not Robert B.
    ASSERT_EQ(NMGetContactStatus(bob, &status, buf, sizeof buf), 0);
    EXPECT_EQ(status, 3);
    EXPECT_STREQ(buf, "Meeting");
    NMReleaseContact(&bob);
}

// The contacts are added before the login, and every one is then read through its own handle to
// show that a large list stays complete.
TEST_F(Folders, ScalingHelperMakesAListOfTenThousand) {
    ASSERT_EQ(NMSimAddContacts("demo", 4, 2500), 0);
    Client &demo = logged_in(0, "demo", "demo");
    NMFOLDER root = nullptr;
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    int subs = 0, total = 0, online = 0;
    NMGetSubFolderCount(root, &subs);
    for (int i = 0; i < subs; ++i) {
        NMFOLDER sub = nullptr;
        ASSERT_EQ(NMGetSubFolder(root, i, &sub), 0);
        char name[64];
        NMGetFolderName(sub, name, sizeof name);
        int n = 0;
        NMGetFolderContactsCount(sub, 1, &n);
        // The default folders Friends and Work are skipped, so total counts only the added
        // contacts: 4 folders of 2500 make 10000, and with the two defaults there are 6
        // subfolders.
        if (std::string(name).rfind("Bulk ", 0) == 0) {
            total += n;
            for (int k = 0; k < n; ++k) {
                NMCONTACT c = nullptr;
                ASSERT_EQ(NMGetFolderContact(sub, k, &c), 0);
                unsigned short status = 0;
                NMGetContactStatus(c, &status, nullptr, 0);
                online += status != 0;
                // Released inside the loop, since the final check allows no contact handle to
                // remain.
                NMReleaseContact(&c);
            }
        }
        NMReleaseFolder(&sub);
    }
    NMReleaseFolder(&root);
    EXPECT_EQ(subs, 6);
    EXPECT_EQ(total, 10000);
    // The added contacts must be a mixture, neither all offline nor all online.
    EXPECT_GT(online, 0);
    EXPECT_LT(online, 10000);
    EXPECT_EQ(NMSimLiveHandles(), 1);
}

// The folder handle is kept across the logout on purpose. Using it then fails with NOT_CONNECTED,
// while asking the user for his root folder fails with NOT_LOGGED_IN.
TEST_F(Folders, FolderCallsNeedALoggedInOwner) {
    Client &demo = logged_in(0, "demo", "demo");
    NMFOLDER root = nullptr;
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    NMLogout(demo.user);
    int n = -1;
    EXPECT_EQ(NMGetFolderContactsCount(root, 1, &n), NMSIM_ERR_NOT_CONNECTED);
    NMFOLDER again = nullptr;
    EXPECT_EQ(NMGetRootFolder(demo.user, &again), NMSIM_ERR_NOT_LOGGED_IN);
    EXPECT_EQ(NMReleaseFolder(&root), 0) << "releases work whatever the session";
}

} // namespace
