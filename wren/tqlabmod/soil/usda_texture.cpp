/*
 * Gives the text label of each USDA texture code, as an array indexed by the code.
 */
#include "wren/tqlabmod/soil/usda_texture.h"

const char* const USDA_texture_label_table[USDA_texture_code_count + 1] = {
    "???",  "APUM", "ASHY", "ASK",  "BM",   "BVM",  "BXM",  "BY",  "BYV",  "BYX", "C",    "CAM",
    "CB",   "CBA",  "CBV",  "CBX",  "CE",   "CEM",  "CIND", "CL",  "CM",   "CN",  "CNDY", "CNV",
    "CNX",  "COS",  "COSL", "CR",   "CRC",  "CRV",  "CRX",  "CVM", "CXM",  "DE",  "FB",   "FL",
    "FLV",  "FLX",  "FRAG", "FS",   "FSL",  "G",    "GCM",  "GFM", "GM",   "GR",  "GRC",  "GRF",
    "GRV",  "GRX",  "GVM",  "GXM",  "GYP",  "HM",   "HPUM", "HSK", "HYDR", "ICE", "IND",  "L",
    "LCOS", "LFS",  "LS",   "LVFS", "MARL", "MEDL", "MK",   "MPT", "MPUM", "MSK", "MUCK", "PEAT",
    "PT",   "PUM",  "RB",   "S",    "SC",   "SCL",  "SG",   "SH",  "SHV",  "SHX", "SI",   "SIC",
    "SICL", "SIL",  "SL",   "SM",   "SP",   "SR",   "ST",   "STV", "STX",  "SVM", "SXM",  "SY",
    "SYV",  "SYX",  "UNK",  "UWB",  "VAR",  "VFS",  "VFSL", "WB",  nullptr};
