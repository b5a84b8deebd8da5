# Source files that cannot share a unity batch with their neighbours (their file-local names
# clash with another file's). Kept out by a property rather than renamed. Each entry is a folder
# and a file name; the file is found in that folder or any sub-folder of it.
set(TAVRENDO_UNITY_EXCLUDED
  platform/ui/text/TextView.cpp       # its key helpers repeat TextField.cpp's
  tests/support/main.cpp          # the tests' main stays its own object: programs with their own
                                  # main (benchmarks) link the rest of the support library
  # file-local constants and helpers of the same name as a neighbour's
  app/BRLanguagesViewController.cpp
  contacts/TONewFriendListModel.cpp
  messaging/VoiceAmr.cpp
  platform/foundation/SecretStore.cpp
  platform/ui/controllers/TabBar.cpp
  # found by a scan for file-local names that repeat within one library
  app/TOLanguageViewController.cpp
  app/ZZBundleEx.cpp
  calls/BRVideoChatView.cpp
  contacts/TOContactsSearchContactViewController.cpp
  contacts/TOContactsViewController.cpp
  contacts/TODetailViewController.cpp
  contacts/TONewFriendViewController.cpp
  login/TOCountryViewController.cpp
  login/TOLoginView.cpp
  platform/foundation/UserDefaults.cpp
  platform/ui/kernel/Responder.cpp
  platform/ui/lists/ScrollView.cpp
  platform/ui/overlays/ProgressHUD.cpp
  platform/ui/text/Keyboard.cpp
  tests/app/WidgetsTest.cpp
  tests/calls/CallInteropTest.cpp
  tests/contacts/ContactsScreensTest.cpp
  tests/login/PhoneBindingTest.cpp
  tests/messaging/EndToEndTest.cpp
  tests/net/SocketTest.cpp
  tests/shell/StartupTest.cpp
  tests/storage/MessageStoreTest.cpp
  tests/ui/ControlsTest.cpp
  tests/ui/ListUpdatesTest.cpp
  tests/ui/RoundedBackgroundTest.cpp
  tests/ui/TableViewTest.cpp
  tests/app/LanguageTest.cpp
  tests/storage/ServerFetchTest.cpp
  tests/ui/UiKeyboardTest.cpp
  tests/voice/VoiceEncodeTest.cpp
  app/BRSideBarTableViewCell.cpp
  login/BRPresentingAnimator.cpp
  login/ChooseCountryView.cpp
  login/RCDFindPswViewController.cpp
  login/RCDRegisterViewController.cpp
  login/TOSetNewPasswordViewController.cpp
  login/TOShowReferralInfoView.cpp
  messaging/TOMessageListModel.cpp
  messaging/TOMessageModel.cpp
  storage/TOSQDBContactsDataModel.cpp
  tests/login/PhoneChangeTest.cpp
  tests/login/RegisterScreenTest.cpp
  tests/messaging/MessageEngineReceiveTest.cpp
  tests/messaging/MessageEngineTest.cpp
  tests/storage/SmallStoresTest.cpp
)
get_property(tavrendo_subdirs DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
foreach(entry IN LISTS TAVRENDO_UNITY_EXCLUDED)
  file(GLOB_RECURSE tavrendo_matches ${CMAKE_SOURCE_DIR}/${entry})
  if(NOT tavrendo_matches)
    message(WARNING "cmake/Unity.cmake: ${entry} not found")
  endif()
  foreach(file IN LISTS tavrendo_matches)
    set_source_files_properties(${file} DIRECTORY ${CMAKE_SOURCE_DIR} ${tavrendo_subdirs}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endforeach()
