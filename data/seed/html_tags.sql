-- The markup buttons' tags. Every row gives markup that is valid both in the Kindle HTML file
-- and in an XHTML 1.1 ePUB chapter; the classes are those the two book style sheets define:
-- underline, small, medium, large, left, center, right, afterblock, flush, indent, breakhere,
-- blank, image.
-- What the code relies on:
--  - paragraph and heading end tags start with "</p" or "</h" (the caret then moves on to the
--    next paragraph); the page break and the blank line are divisions, so the caret stays
--    right after them;
--  - CmdHyperlink, CmdBookmark and CmdInsertImage: Tag ends just before an attribute value
--    (the code adds the quoted value and ">"), End Tag closes the element;
--  - CmdComment: Tag opens a comment and is followed by the comment text, End Tag closes it;
--  - CmdUserDef1 and CmdUserDef2 are left for the author to fill.
INSERT INTO [HTML Tags] ([Control Name], [Tag Name], [Tag], [End Tag]) VALUES
  ('CmdBold', 'Bold', '<b>', '</b>'),
  ('CmdItalic', 'Italic', '<i>', '</i>'),
  ('CmdUnderline', 'Underline', '<span class="underline">', '</span>'),
  ('CmdLeft', 'Left Align', '<p class="left">', '</p>'),
  ('CmdCenter', 'Center', '<p class="center">', '</p>'),
  ('CmdRight', 'Right Align', '<p class="right">', '</p>'),
  ('CmdSmall', 'Small Font', '<span class="small">', '</span>'),
  ('CmdMedium', 'Medium Font', '<span class="medium">', '</span>'),
  ('CmdLarge', 'Large Font', '<span class="large">', '</span>'),
  ('CmdBlockQuote', 'Block Quote', '<blockquote><p>', '</p></blockquote>'),
  ('CmdAfterBlock', 'Paragraph after Block Quote', '<p class="afterblock">', '</p>'),
  ('CmdFlushParagraph', 'Flush Left Paragraph', '<p class="flush">', '</p>'),
  ('CmdIndentParagraph', 'Indented Paragraph', '<p class="indent">', '</p>'),
  ('CmdPageBreak', 'Page Break', '<div class="breakhere">', '</div>'),
  ('CmdBlankLine', 'Blank Line', '<div class="blank">&#160;', '</div>'),
  ('CmdLineBreak', 'Line Break', '<br />', ''),
  ('CmdSuperscript', 'Superscript', '<sup>', '</sup>'),
  ('CmdH1', 'Heading 1', '<h1>', '</h1>'),
  ('CmdH2', 'Heading 2', '<h2>', '</h2>'),
  ('CmdH3', 'Heading 3', '<h3>', '</h3>'),
  ('CmdComment', 'Comment', '<!-- ', ' -->'),
  ('CmdUserDef1', 'User-defined Tag #1', '', ''),
  ('CmdUserDef2', 'User-defined Tag #2', '', ''),
  ('CmdInsertImage', 'Image', '<div class="image" title=', '</div>'),
  ('CmdHyperlink', 'Hyperlink', '<a href=', '</a>'),
  ('CmdBookmark', 'Bookmark', '<a id=', '</a>');
