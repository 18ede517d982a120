// Names of the error statuses, for messages.
#include <arx/rx/error_status.h>

#include <string>
#include <unordered_map>

namespace vorn::rx {

// Maps each listed status to a string literal spelled exactly like its enumerator, so the returned
// pointer has static storage, stays valid for the life of the program and must not be freed. Every
// case returns, so none falls into the next. Any value with no case here, including an integer
// cast to Acad::ErrorStatus that matches no listed enumerator, leaves the switch and gets the
// shared fallback name below.
const char* error_status_name(Acad::ErrorStatus es) {
    switch (es) {
    // Success is named like every failure, so a message built from eOk gets a real name rather
    // than the fallback.
    case Acad::eOk: return "eOk";
    case Acad::eNotImplementedYet: return "eNotImplementedYet";
    case Acad::eNotApplicable: return "eNotApplicable";
    case Acad::eInvalidInput: return "eInvalidInput";
    case Acad::eAmbiguousInput: return "eAmbiguousInput";
    case Acad::eAmbiguousOutput: return "eAmbiguousOutput";
    case Acad::eOutOfMemory: return "eOutOfMemory";
    case Acad::eBufferTooSmall: return "eBufferTooSmall";
    case Acad::eInvalidOpenState: return "eInvalidOpenState";
    case Acad::eEntityInInactiveLayout: return "eEntityInInactiveLayout";
    case Acad::eHandleExists: return "eHandleExists";
    case Acad::eNullHandle: return "eNullHandle";
    case Acad::eBrokenHandle: return "eBrokenHandle";
    case Acad::eUnknownHandle: return "eUnknownHandle";
    case Acad::eHandleInUse: return "eHandleInUse";
    case Acad::eNullObjectPointer: return "eNullObjectPointer";
    case Acad::eNullObjectId: return "eNullObjectId";
    case Acad::eNullBlockName: return "eNullBlockName";
    case Acad::eContainerNotEmpty: return "eContainerNotEmpty";
    case Acad::eNullEntityPointer: return "eNullEntityPointer";
    case Acad::eIllegalEntityType: return "eIllegalEntityType";
    case Acad::eKeyNotFound: return "eKeyNotFound";
    case Acad::eDuplicateKey: return "eDuplicateKey";
    case Acad::eInvalidIndex: return "eInvalidIndex";
    case Acad::eDuplicateIndex: return "eDuplicateIndex";
    case Acad::eAlreadyInDb: return "eAlreadyInDb";
    case Acad::eOutOfDisk: return "eOutOfDisk";
    case Acad::eDeletedEntry: return "eDeletedEntry";
    case Acad::eNegativeValueNotAllowed: return "eNegativeValueNotAllowed";
    case Acad::eInvalidExtents: return "eInvalidExtents";
    case Acad::eInvalidAdsName: return "eInvalidAdsName";
    case Acad::eInvalidSymbolTableName: return "eInvalidSymbolTableName";
    case Acad::eInvalidKey: return "eInvalidKey";
    case Acad::eWrongObjectType: return "eWrongObjectType";
    case Acad::eWrongDatabase: return "eWrongDatabase";
    case Acad::eObjectToBeDeleted: return "eObjectToBeDeleted";
    case Acad::eInvalidDwgVersion: return "eInvalidDwgVersion";
    case Acad::eAnonymousEntry: return "eAnonymousEntry";
    case Acad::eIllegalReplacement: return "eIllegalReplacement";
    case Acad::eEndOfObject: return "eEndOfObject";
    case Acad::eEndOfFile: return "eEndOfFile";
    case Acad::eIsReading: return "eIsReading";
    case Acad::eIsWriting: return "eIsWriting";
    case Acad::eNotOpenForRead: return "eNotOpenForRead";
    case Acad::eNotOpenForWrite: return "eNotOpenForWrite";
    case Acad::eNotThatKindOfClass: return "eNotThatKindOfClass";
    case Acad::eInvalidBlockName: return "eInvalidBlockName";
    case Acad::eMissingDxfField: return "eMissingDxfField";
    case Acad::eDuplicateDxfField: return "eDuplicateDxfField";
    case Acad::eInvalidDxfCode: return "eInvalidDxfCode";
    case Acad::eInvalidResBuf: return "eInvalidResBuf";
    case Acad::eBadDxfSequence: return "eBadDxfSequence";
    case Acad::eFilerError: return "eFilerError";
    case Acad::eVertexAfterFace: return "eVertexAfterFace";
    case Acad::eInvalidFaceVertexIndex: return "eInvalidFaceVertexIndex";
    case Acad::eInvalidMeshVertexIndex: return "eInvalidMeshVertexIndex";
    case Acad::eOtherObjectsBusy: return "eOtherObjectsBusy";
    case Acad::eMustFirstAddBlockToDb: return "eMustFirstAddBlockToDb";
    case Acad::eCannotNestBlockDefs: return "eCannotNestBlockDefs";
    case Acad::eDwgRecoveredOK: return "eDwgRecoveredOK";
    case Acad::eDwgNotRecoverable: return "eDwgNotRecoverable";
    case Acad::eDxfPartiallyRead: return "eDxfPartiallyRead";
    case Acad::eDxfReadAborted: return "eDxfReadAborted";
    case Acad::eDxbPartiallyRead: return "eDxbPartiallyRead";
    case Acad::eDwgCRCDoesNotMatch: return "eDwgCRCDoesNotMatch";
    case Acad::eDwgSentinelDoesNotMatch: return "eDwgSentinelDoesNotMatch";
    case Acad::eDwgObjectImproperlyRead: return "eDwgObjectImproperlyRead";
    case Acad::eNoInputFiler: return "eNoInputFiler";
    case Acad::eDwgNeedsAFullSave: return "eDwgNeedsAFullSave";
    case Acad::eDxbReadAborted: return "eDxbReadAborted";
    case Acad::eFileLockedByACAD: return "eFileLockedByACAD";
    case Acad::eFileAccessErr: return "eFileAccessErr";
    case Acad::eFileSystemErr: return "eFileSystemErr";
    case Acad::eFileInternalErr: return "eFileInternalErr";
    case Acad::eFileTooManyOpen: return "eFileTooManyOpen";
    case Acad::eFileNotFound: return "eFileNotFound";
    case Acad::eDwkLockFileFound: return "eDwkLockFileFound";
    case Acad::eWasErased: return "eWasErased";
    case Acad::ePermanentlyErased: return "ePermanentlyErased";
    case Acad::eWasOpenForRead: return "eWasOpenForRead";
    case Acad::eWasOpenForWrite: return "eWasOpenForWrite";
    case Acad::eWasOpenForUndo: return "eWasOpenForUndo";
    case Acad::eWasNotifying: return "eWasNotifying";
    case Acad::eWasOpenForNotify: return "eWasOpenForNotify";
    case Acad::eOnLockedLayer: return "eOnLockedLayer";
    case Acad::eMustOpenThruOwner: return "eMustOpenThruOwner";
    case Acad::eSubentitiesStillOpen: return "eSubentitiesStillOpen";
    case Acad::eAtMaxReaders: return "eAtMaxReaders";
    case Acad::eIsWriteProtected: return "eIsWriteProtected";
    case Acad::eIsXRefObject: return "eIsXRefObject";
    case Acad::eNotAnEntity: return "eNotAnEntity";
    case Acad::eHadMultipleReaders: return "eHadMultipleReaders";
    case Acad::eDuplicateRecordName: return "eDuplicateRecordName";
    case Acad::eXRefDependent: return "eXRefDependent";
    case Acad::eSelfReference: return "eSelfReference";
    case Acad::eMissingXRef: return "eMissingXRef";
    case Acad::eWasNotErased: return "eWasNotErased";
    case Acad::eNotInDatabase: return "eNotInDatabase";
    case Acad::eNoDatabase: return "eNoDatabase";
    case Acad::eNotInBlock: return "eNotInBlock";
    case Acad::eWasNotOpenForWrite: return "eWasNotOpenForWrite";
    case Acad::eLockViolation: return "eLockViolation";
    case Acad::eLockConflict: return "eLockConflict";
    case Acad::eDatabaseObjectsOpen: return "eDatabaseObjectsOpen";
    case Acad::eNoActiveTransactions: return "eNoActiveTransactions";
    case Acad::eNotTopTransaction: return "eNotTopTransaction";
    case Acad::eTransactionOpenWhileCommandEnded: return "eTransactionOpenWhileCommandEnded";
    case Acad::eInProcessOfCommitting: return "eInProcessOfCommitting";
    case Acad::eNotNewlyCreated: return "eNotNewlyCreated";
    case Acad::eLongTransReferenceError: return "eLongTransReferenceError";
    case Acad::eNoWorkSet: return "eNoWorkSet";
    case Acad::eAlreadyInGroup: return "eAlreadyInGroup";
    case Acad::eNotInGroup: return "eNotInGroup";
    case Acad::eInvalidOwnerObject: return "eInvalidOwnerObject";
    case Acad::eCannotBeErasedByCaller: return "eCannotBeErasedByCaller";
    case Acad::eNotAllowedForThisProxy: return "eNotAllowedForThisProxy";
    case Acad::eDegenerateGeometry: return "eDegenerateGeometry";
    case Acad::eNotCurrentDatabase: return "eNotCurrentDatabase";
    case Acad::eNotFromThisDocument: return "eNotFromThisDocument";
    case Acad::eSetFailed: return "eSetFailed";
    case Acad::eGeneralModelingFailure: return "eGeneralModelingFailure";
    case Acad::eInvalidContext: return "eInvalidContext";
    case Acad::eNotInitializedYet: return "eNotInitializedYet";
    case Acad::eInetFileGenericError: return "eInetFileGenericError";
    case Acad::eUnsupportedFileFormat: return "eUnsupportedFileFormat";
    case Acad::eCopyInProgress: return "eCopyInProgress";
    case Acad::eInvalidParameter: return "eInvalidParameter";
    case Acad::eRegappIdNotFound: return "eRegappIdNotFound";
    case Acad::eBadDxfFile: return "eBadDxfFile";
    case Acad::eNonCoplanarGeometry: return "eNonCoplanarGeometry";
    // The list ends here: a status that exists in Acad::ErrorStatus but has no case above gets the
    // fallback name, not its own.
    case Acad::eMakeMeProxy: return "eMakeMeProxy";
    }
    // Reached only for values without a case above. With no default label, compilers that warn
    // about enumerators missing from a switch can point to any status left out, while integers
    // outside the enumeration still land here. For example, static_cast<Acad::ErrorStatus>(-1)
    // returns "eUnknownStatus" unless -1 is the value of one of the listed statuses.
    return "eUnknownStatus";
}

}  // namespace vorn::rx

// Gives the wide-character form of error_status_name for callers that take ACHAR text. The narrow
// name is widened one char at a time, which keeps the spelling because every name above is plain
// ASCII; for eOk the result is L"eOk". The cache is keyed by the status's integer value, so
// unknown statuses with different values each get their own entry, and each of those entries holds
// L"eUnknownStatus".
const ACHAR* acadErrorStatusText(Acad::ErrorStatus es) {
    // One wide copy per status, made on first use and kept: callers hold the pointer.
    static std::unordered_map<int, std::wstring> texts;
    // operator[] inserts an empty string the first time a value is seen, so an empty entry means
    // not yet filled. The map keeps its elements in nodes that do not move on rehash, so a pointer
    // handed out earlier stays valid as later statuses are added.
    auto& t = texts[static_cast<int>(es)];
    // Every name the lookup can return is non-empty, so each entry is filled exactly once and
    // never written again; that is what keeps earlier c_str() pointers unchanged.
    if (t.empty())
        for (const char* p = vorn::rx::error_status_name(es); *p; ++p) t.push_back(static_cast<wchar_t>(*p));
    // The pointer belongs to the static map and lives until the program ends; callers must not
    // free it.
    return t.c_str();
}
